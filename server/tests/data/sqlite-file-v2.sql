-- A database file the service wrote at file version 2, as the text of its dump:
-- two players, display names, player data, a purchase, run reports, a debt.
PRAGMA user_version=2;
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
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
INSERT INTO players VALUES('C7F5E71A29BBCA1D','a8bf6454c0474b0b8a6d4bb17adc9d74e88e73bccc72218302dbd372b93119b3','Ángel','ángel','',1798937418638,1798937478638,35,0,-1);
INSERT INTO players VALUES('BC62B843A197F4C9','5672a17f2fefdff4795b68b3c70c0db45c959ba28c7cb18bb37164538a58f9e6','Bea','bea','',1798937418657,1798937468657,0,0,-1);
CREATE TABLE sessions (
  token_hash VARCHAR(64) PRIMARY KEY,
  player_id VARCHAR(32) NOT NULL,
  expires_at BIGINT NOT NULL
);
INSERT INTO sessions VALUES('21d30c80ec21dc06e7a2942346b3334e335f537cbfda572929552c93ce9a431c','C7F5E71A29BBCA1D',1799023818638);
INSERT INTO sessions VALUES('057831690a4284517c86a4b9e455b752cd59aa6c3f6972724bdf0d701802113c','BC62B843A197F4C9',1799023818657);
CREATE TABLE balances (
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  amount BIGINT NOT NULL CHECK (amount >= 0),
  PRIMARY KEY (player_id, currency)
);
INSERT INTO balances VALUES('C7F5E71A29BBCA1D','DI',130);
INSERT INTO balances VALUES('BC62B843A197F4C9','DI',0);
CREATE TABLE debts (
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  amount BIGINT NOT NULL CHECK (amount > 0),
  PRIMARY KEY (player_id, currency)
);
INSERT INTO debts VALUES('BC62B843A197F4C9','DI',1);
CREATE TABLE ledger (
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  delta BIGINT NOT NULL,
  balance_after BIGINT NOT NULL,
  reason VARCHAR(32) NOT NULL,
  detail TEXT NOT NULL,
  at BIGINT NOT NULL
);
INSERT INTO ledger VALUES('C7F5E71A29BBCA1D','DI',150,150,'initial','initialDiamantitos',1798937418638);
INSERT INTO ledger VALUES('BC62B843A197F4C9','DI',150,150,'initial','initialDiamantitos',1798937418657);
INSERT INTO ledger VALUES('C7F5E71A29BBCA1D','DI',-20,130,'purchase','Alubia request req-1',1798937432373);
INSERT INTO ledger VALUES('BC62B843A197F4C9','DI',-151,-1,'set_value','',1798937440784);
CREATE TABLE items (
  instance_id VARCHAR(32) PRIMARY KEY,
  player_id VARCHAR(32) NOT NULL,
  item_id VARCHAR(128) NOT NULL,
  item_class VARCHAR(128) NOT NULL,
  remaining_uses BIGINT,
  granted_at BIGINT NOT NULL
);
INSERT INTO items VALUES('dde01b032841befe','C7F5E71A29BBCA1D','Alubia','powerup.Alubia',1,1798937432373);
CREATE TABLE purchases (
  player_id VARCHAR(32) NOT NULL,
  request_id VARCHAR(64) NOT NULL,
  answer TEXT NOT NULL,
  at BIGINT NOT NULL,
  PRIMARY KEY (player_id, request_id)
);
INSERT INTO purchases VALUES('C7F5E71A29BBCA1D','req-1','{"balance":130,"currency":"DI","granted":[{"displayName":"Alubia mágica","grantedAt":1798937432373,"instanceId":"dde01b032841befe","itemClass":"powerup.Alubia","itemId":"Alubia","remainingUses":1}],"itemId":"Alubia","lootBoxSpins":0,"price":20}',1798937432373);
CREATE TABLE player_data (
  player_id VARCHAR(32) NOT NULL,
  data_key VARCHAR(64) NOT NULL,
  data_value TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, data_key)
);
INSERT INTO player_data VALUES('C7F5E71A29BBCA1D','currentSkinId','3',1798937432357);
INSERT INTO player_data VALUES('C7F5E71A29BBCA1D','maxPoints','120',1798937432357);
INSERT INTO player_data VALUES('C7F5E71A29BBCA1D','adsData','{"NumTotalPlays":1,"NumTotalPlaysToday":1,"adNumMinutos":1,"adNumPartida":1,"adsRejected":0,"adsRejectedToday":0,"adsShowed":0,"adsShowedToday":0,"diferentDays":1,"height":90,"heightToday":90,"lastLoginDate":"2027.1.3","numEnemiesKills":3,"numEnemiesKillsToday":3,"points":400,"pointsToday":400,"totalTime":60,"totalTimeToday":60}',1798937436648);
INSERT INTO player_data VALUES('BC62B843A197F4C9','adsData','{"NumTotalPlays":1,"NumTotalPlaysToday":1,"adNumMinutos":0,"adNumPartida":1,"adsRejected":0,"adsRejectedToday":0,"adsShowed":0,"adsShowedToday":0,"diferentDays":1,"height":70,"heightToday":70,"lastLoginDate":"2027.1.3","numEnemiesKills":1,"numEnemiesKillsToday":1,"points":250,"pointsToday":250,"totalTime":50,"totalTimeToday":50}',1798937436670);
CREATE TABLE statistics (
  player_id VARCHAR(32) NOT NULL,
  name VARCHAR(64) NOT NULL,
  value BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  PRIMARY KEY (player_id, name)
);
INSERT INTO statistics VALUES('C7F5E71A29BBCA1D','MainVizirVivurZupiLeaderBoard',400,1);
INSERT INTO statistics VALUES('C7F5E71A29BBCA1D','panel.lbMaxTimeGame',10,0);
INSERT INTO statistics VALUES('C7F5E71A29BBCA1D','panel.aditivePoints',400,0);
INSERT INTO statistics VALUES('C7F5E71A29BBCA1D','panel.mainResultPoints',90,0);
INSERT INTO statistics VALUES('C7F5E71A29BBCA1D','panel.lbMaxPlays',1,0);
INSERT INTO statistics VALUES('C7F5E71A29BBCA1D','panel.maxTime',60,0);
INSERT INTO statistics VALUES('BC62B843A197F4C9','MainVizirVivurZupiLeaderBoard',250,2);
INSERT INTO statistics VALUES('BC62B843A197F4C9','panel.lbMaxTimeGame',10,0);
INSERT INTO statistics VALUES('BC62B843A197F4C9','panel.aditivePoints',250,0);
INSERT INTO statistics VALUES('BC62B843A197F4C9','panel.mainResultPoints',70,0);
INSERT INTO statistics VALUES('BC62B843A197F4C9','panel.lbMaxPlays',1,0);
INSERT INTO statistics VALUES('BC62B843A197F4C9','panel.maxTime',50,0);
CREATE TABLE best_records (
  measure VARCHAR(64) NOT NULL,
  slot INTEGER NOT NULL,
  player_id VARCHAR(32) NOT NULL,
  value BIGINT NOT NULL,
  PRIMARY KEY (measure, slot)
);
INSERT INTO best_records VALUES('panel.lbMaxTimeGame',0,'C7F5E71A29BBCA1D',10);
INSERT INTO best_records VALUES('panel.aditivePoints',0,'C7F5E71A29BBCA1D',400);
INSERT INTO best_records VALUES('panel.mainResultPoints',0,'C7F5E71A29BBCA1D',90);
INSERT INTO best_records VALUES('panel.lbMaxPlays',0,'C7F5E71A29BBCA1D',1);
INSERT INTO best_records VALUES('panel.maxTime',0,'C7F5E71A29BBCA1D',60);
INSERT INTO best_records VALUES('panel.lbMaxTimeGame',1,'BC62B843A197F4C9',10);
INSERT INTO best_records VALUES('panel.aditivePoints',1,'BC62B843A197F4C9',250);
INSERT INTO best_records VALUES('panel.mainResultPoints',1,'BC62B843A197F4C9',70);
INSERT INTO best_records VALUES('panel.lbMaxPlays',1,'BC62B843A197F4C9',1);
INSERT INTO best_records VALUES('panel.maxTime',1,'BC62B843A197F4C9',50);
CREATE TABLE run_reports (
  player_id VARCHAR(32) NOT NULL,
  at BIGINT NOT NULL,
  game_date VARCHAR(16) NOT NULL,
  time_played BIGINT NOT NULL,
  kills BIGINT NOT NULL,
  points BIGINT NOT NULL,
  height BIGINT NOT NULL
);
INSERT INTO run_reports VALUES('C7F5E71A29BBCA1D',1798937436648,'2027.01.03',60,3,400,90);
INSERT INTO run_reports VALUES('BC62B843A197F4C9',1798937436670,'2027.01.03',50,1,250,70);
CREATE TABLE player_events (
  player_id VARCHAR(32) NOT NULL,
  name VARCHAR(128) NOT NULL,
  body TEXT NOT NULL,
  at BIGINT NOT NULL
);
INSERT INTO player_events VALUES('C7F5E71A29BBCA1D','function.UpdatePartidaData','{"error":"InvalidRunReport","function":"UpdatePartidaData"}',1798937432393);
INSERT INTO player_events VALUES('C7F5E71A29BBCA1D','function.UpdatePartidaData','{"error":null,"function":"UpdatePartidaData"}',1798937436648);
INSERT INTO player_events VALUES('C7F5E71A29BBCA1D','title.x.started','{"a":1}',1798937436713);
CREATE TABLE ad_activity (
  player_id VARCHAR(32) NOT NULL,
  placement_id VARCHAR(64) NOT NULL,
  reward_id VARCHAR(64) NOT NULL,
  activity VARCHAR(16) NOT NULL,
  at BIGINT NOT NULL
);
INSERT INTO ad_activity VALUES('C7F5E71A29BBCA1D','pl-first-dead-of-the-day','rw-continue','Opened',1798937440725);
INSERT INTO ad_activity VALUES('C7F5E71A29BBCA1D','pl-first-dead-of-the-day','rw-continue','Rewarded',1798937440752);
CREATE TABLE ad_views (
  player_id VARCHAR(32) NOT NULL,
  placement_id VARCHAR(64) NOT NULL,
  day BIGINT NOT NULL,
  used BIGINT NOT NULL,
  PRIMARY KEY (player_id, placement_id, day)
);
INSERT INTO ad_views VALUES('C7F5E71A29BBCA1D','pl-first-dead-of-the-day',20821,1);
CREATE INDEX sessions_expiry ON sessions (expires_at);
CREATE INDEX ledger_player ON ledger (player_id, at);
CREATE INDEX items_player ON items (player_id, item_id);
CREATE INDEX run_reports_player ON run_reports (player_id, at);
CREATE INDEX ad_activity_by_player ON ad_activity (player_id, placement_id);
COMMIT;
