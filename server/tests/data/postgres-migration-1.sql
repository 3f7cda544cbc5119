-- PostgreSQL migration 1 as it shipped (a database migrated before the schema was
-- written from its description holds exactly this).
CREATE TABLE players (
  player_id VARCHAR(32) PRIMARY KEY,
  device_hash VARCHAR(64) NOT NULL UNIQUE,
  display_name VARCHAR(128),
  name_key VARCHAR(128) UNIQUE,
  avatar_url VARCHAR(512) NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  last_report_at BIGINT NOT NULL,
  di_credit BIGINT NOT NULL DEFAULT 0,
  lootbox_spins BIGINT NOT NULL DEFAULT 0,
  last_free_spin_day BIGINT NOT NULL DEFAULT -1
);
CREATE TABLE sessions (
  token_hash VARCHAR(64) PRIMARY KEY,
  player_id VARCHAR(32) NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_expiry ON sessions (expires_at);
CREATE TABLE balances (
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  amount BIGINT NOT NULL CHECK (amount >= 0),
  PRIMARY KEY (player_id, currency)
);
CREATE TABLE debts (
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  amount BIGINT NOT NULL CHECK (amount > 0),
  PRIMARY KEY (player_id, currency)
);
CREATE TABLE ledger (
  id BIGSERIAL PRIMARY KEY,
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  delta BIGINT NOT NULL,
  balance_after BIGINT NOT NULL,
  reason VARCHAR(32) NOT NULL,
  detail TEXT NOT NULL,
  at BIGINT NOT NULL
);
CREATE INDEX ledger_player ON ledger (player_id, at);
CREATE TABLE items (
  instance_id VARCHAR(32) PRIMARY KEY,
  player_id VARCHAR(32) NOT NULL,
  item_id VARCHAR(128) NOT NULL,
  item_class VARCHAR(128) NOT NULL,
  remaining_uses BIGINT,
  granted_at BIGINT NOT NULL
);
CREATE INDEX items_player ON items (player_id, item_id);
CREATE TABLE purchases (
  player_id VARCHAR(32) NOT NULL,
  request_id VARCHAR(64) NOT NULL,
  answer TEXT NOT NULL,
  at BIGINT NOT NULL,
  PRIMARY KEY (player_id, request_id)
);
CREATE TABLE player_data (
  player_id VARCHAR(32) NOT NULL,
  data_key VARCHAR(64) NOT NULL,
  data_value TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, data_key)
);
CREATE TABLE statistics (
  player_id VARCHAR(32) NOT NULL,
  name VARCHAR(64) NOT NULL,
  value BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE best_records (
  measure VARCHAR(64) NOT NULL,
  slot INTEGER NOT NULL,
  player_id VARCHAR(32) NOT NULL,
  value BIGINT NOT NULL,
  PRIMARY KEY (measure, slot)
);
CREATE TABLE run_reports (
  player_id VARCHAR(32) NOT NULL,
  at BIGINT NOT NULL,
  game_date VARCHAR(16) NOT NULL,
  time_played BIGINT NOT NULL,
  kills BIGINT NOT NULL,
  points BIGINT NOT NULL,
  height BIGINT NOT NULL
);
CREATE INDEX run_reports_player ON run_reports (player_id, at);
CREATE TABLE player_events (
  player_id VARCHAR(32) NOT NULL,
  name VARCHAR(128) NOT NULL,
  body TEXT NOT NULL,
  at BIGINT NOT NULL
);
CREATE TABLE ad_activity (
  player_id VARCHAR(32) NOT NULL,
  placement_id VARCHAR(64) NOT NULL,
  reward_id VARCHAR(64) NOT NULL,
  activity VARCHAR(16) NOT NULL,
  at BIGINT NOT NULL
);
CREATE INDEX ad_activity_by_player ON ad_activity (player_id, placement_id);
CREATE TABLE ad_views (
  player_id VARCHAR(32) NOT NULL,
  placement_id VARCHAR(64) NOT NULL,
  day BIGINT NOT NULL,
  used BIGINT NOT NULL,
  PRIMARY KEY (player_id, placement_id, day)
);
