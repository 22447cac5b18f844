/* RSV-1 report register and the 2014-2015 form (the same tables serve both
   years). ARSV1: one row per report of any yearly form; NMP a period code of
   family "4" (RSV-1), KOR the correction number within the period. The report's
   own rows hang on its register row under the same key NMR; its section 6
   register row (AVERTAN, FRM "rsv-1-6", NMR6 = NMR) goes with it as well.
   Amounts NUMERIC(15,2) not null default 0; rates come from the classifiers of
   the report's year: 2.1 from V_TAR (S66 up to the base, SMX above it, FMS
   medical), 2.2/2.3 from the V_KUT row "---", 2.4 from its class rows. */
CREATE TABLE ARSV1 (
  NMR   INTEGER NOT NULL,
  DAT   DATE,
  NMP   INTEGER,
  KOR   SMALLINT DEFAULT 0 NOT NULL,
  STS   VARCHAR(1)  DEFAULT '',
  STR   VARCHAR(1)  DEFAULT '',
  PRM   VARCHAR(60) DEFAULT '',
  PCH   INTEGER     DEFAULT 0,
  PCH2  INTEGER     DEFAULT 0,
  CONSTRAINT PK_ARSV1 PRIMARY KEY (NMR),
  /* Two reports of one period never share a correction number: a number taken
     by another workstation meanwhile is refused here and the next one taken. */
  CONSTRAINT UNQ$ARSV1 UNIQUE (NMP, KOR)
);
CREATE INDEX ARSV1_DAT ON ARSV1 (DAT, NMR);

SET TERM ^ ;

/* The section 6 register row of an RSV-1 report (with its periods, packs and
   persons, which cascade from it) goes with the report. A trigger rather than a
   foreign key, so that the personified register's table stays as that family
   defines it. */
CREATE TRIGGER ARSV1_AD FOR ARSV1 AFTER DELETE AS
BEGIN
  DELETE FROM AVERTAN WHERE NMR6 = OLD.NMR AND FRM = 'rsv-1-6';
END^

/* The section 6 register row carries its report's date from the start: its windows'
   captions, the packs' files and their inventory name the report's date whether
   or not the report is formed, however often the date is mended. */
CREATE TRIGGER ARSV1_AU FOR ARSV1 AFTER UPDATE AS
BEGIN
  IF (NEW.DAT IS DISTINCT FROM OLD.DAT) THEN
    UPDATE AVERTAN SET DAT = NEW.DAT WHERE NMR6 = NEW.NMR AND FRM = 'rsv-1-6';
END^

/* The register by date ("DAT") or by period ("NMP": period code, correction,
   date). GOD, MS1, MS2 and PER from the period list. */
CREATE PROCEDURE ARSV1_SEL (IND_ VARCHAR(3))
RETURNS (
  NMR   INTEGER,
  DAT   DATE,
  NMP   INTEGER,
  KOR   SMALLINT,
  STS   VARCHAR(1),
  STR   VARCHAR(1),
  PRM   VARCHAR(60),
  PCH   INTEGER,
  PCH2  INTEGER,
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  PER   VARCHAR(2))
AS
BEGIN
  IF (IND_ = 'NMP') THEN
    FOR SELECT A.NMR, A.DAT, A.NMP, A.KOR, A.STS, A.STR, A.PRM, A.PCH, A.PCH2,
               V.GOD, V.MS1, V.MS2, V.PER
        FROM ARSV1 A LEFT JOIN V_PER V ON V.NMP = A.NMP
        ORDER BY A.NMP, A.KOR, A.DAT, A.NMR
        INTO :NMR, :DAT, :NMP, :KOR, :STS, :STR, :PRM, :PCH, :PCH2, :GOD, :MS1, :MS2, :PER
    DO SUSPEND;
  ELSE
    FOR SELECT A.NMR, A.DAT, A.NMP, A.KOR, A.STS, A.STR, A.PRM, A.PCH, A.PCH2,
               V.GOD, V.MS1, V.MS2, V.PER
        FROM ARSV1 A LEFT JOIN V_PER V ON V.NMP = A.NMP
        ORDER BY A.DAT, A.NMR
        INTO :NMR, :DAT, :NMP, :KOR, :STS, :STR, :PRM, :PCH, :PCH2, :GOD, :MS1, :MS2, :PER
    DO SUSPEND;
END^

CREATE PROCEDURE ARSV1_REF (NMR_ INTEGER)
RETURNS (
  NMR   INTEGER,
  DAT   DATE,
  NMP   INTEGER,
  KOR   SMALLINT,
  STS   VARCHAR(1),
  STR   VARCHAR(1),
  PRM   VARCHAR(60),
  PCH   INTEGER,
  PCH2  INTEGER,
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  PER   VARCHAR(2))
AS
BEGIN
  FOR SELECT A.NMR, A.DAT, A.NMP, A.KOR, A.STS, A.STR, A.PRM, A.PCH, A.PCH2,
             V.GOD, V.MS1, V.MS2, V.PER
      FROM ARSV1 A LEFT JOIN V_PER V ON V.NMP = A.NMP
      WHERE A.NMR = :NMR_
      INTO :NMR, :DAT, :NMP, :KOR, :STS, :STR, :PRM, :PCH, :PCH2, :GOD, :MS1, :MS2, :PER
  DO SUSPEND;
END^

/* The year of a report (its period's year). */
CREATE PROCEDURE ARSV1_GOD (NMR_ INTEGER)
RETURNS (GOD VARCHAR(4))
AS
BEGIN
  SELECT V.GOD FROM ARSV1 A JOIN V_PER V ON V.NMP = A.NMP WHERE A.NMR = :NMR_ INTO :GOD;
  SUSPEND;
END^

SET TERM ; ^
