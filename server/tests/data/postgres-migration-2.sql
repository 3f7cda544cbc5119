-- PostgreSQL migration 2 as it shipped (a database migrated before the schema was
-- written from its description holds exactly this).
CREATE SEQUENCE statistic_seq;
CREATE INDEX statistics_by_name ON statistics (name);
