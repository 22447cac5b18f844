/* The tax-service contributions calculation: the register, one row per report
   and correction. NMP is the period (family "7" of V_PER); KOR the correction
   number, 0 for the first report of a period and ОКТМО, counted per period and
   ОКТМО as the tax office counts them; the card lets the user change it within
   that scope (UNQ$ARSV). The report's own rows (A17RSV and below) go with their
   register row. */

CREATE EXCEPTION ARSV_NO_REPORT 'Отчет не найден';

CREATE TABLE ARSV (
  NMR    INTEGER NOT NULL,
  DAT    DATE,
  NMP    INTEGER DEFAULT 0 NOT NULL,
  OKTMO  VARCHAR(11) DEFAULT '',
  KOR    SMALLINT DEFAULT 0 NOT NULL,
  STS    VARCHAR(1)  DEFAULT '',
  STR    VARCHAR(1)  DEFAULT '',
  FNM1   VARCHAR(10) DEFAULT '',
  FNM2   VARCHAR(40) DEFAULT '',
  FNM3   VARCHAR(36) DEFAULT '',
  PRM    VARCHAR(60) DEFAULT '',
  CONSTRAINT PK_ARSV PRIMARY KEY (NMR),
  CONSTRAINT UNQ$ARSV UNIQUE (NMP, OKTMO, KOR)
);

CREATE INDEX ARSV_NMP ON ARSV (NMP);

SET TERM ^ ;

/* The register by date ("DAT") or by period ("NMP"), with the period's year,
   months and code from the period list. */
CREATE PROCEDURE ARSV_SEL (IND_ VARCHAR(3))
RETURNS (
  NMR    INTEGER,
  DAT    DATE,
  NMP    INTEGER,
  OKTMO  VARCHAR(11),
  KOR    SMALLINT,
  STS    VARCHAR(1),
  STR    VARCHAR(1),
  FNM1   VARCHAR(10),
  FNM2   VARCHAR(40),
  FNM3   VARCHAR(36),
  PRM    VARCHAR(60),
  GOD    VARCHAR(4),
  MS1    VARCHAR(2),
  MS2    VARCHAR(2),
  PER    VARCHAR(2))
AS
BEGIN
  IF (IND_ = 'NMP') THEN
    FOR SELECT R.NMR, R.DAT, R.NMP, R.OKTMO, R.KOR, R.STS, R.STR, R.FNM1, R.FNM2, R.FNM3,
               R.PRM, P.GOD, P.MS1, P.MS2, P.PER
        FROM ARSV R LEFT JOIN V_PER P ON P.NMP = R.NMP
        ORDER BY R.NMP, R.KOR, R.DAT, R.NMR
        INTO :NMR, :DAT, :NMP, :OKTMO, :KOR, :STS, :STR, :FNM1, :FNM2, :FNM3,
             :PRM, :GOD, :MS1, :MS2, :PER
    DO SUSPEND;
  ELSE
    FOR SELECT R.NMR, R.DAT, R.NMP, R.OKTMO, R.KOR, R.STS, R.STR, R.FNM1, R.FNM2, R.FNM3,
               R.PRM, P.GOD, P.MS1, P.MS2, P.PER
        FROM ARSV R LEFT JOIN V_PER P ON P.NMP = R.NMP
        ORDER BY R.DAT, R.NMR
        INTO :NMR, :DAT, :NMP, :OKTMO, :KOR, :STS, :STR, :FNM1, :FNM2, :FNM3,
             :PRM, :GOD, :MS1, :MS2, :PER
    DO SUSPEND;
END^

CREATE PROCEDURE ARSV_REF (NMR_ INTEGER)
RETURNS (
  NMR    INTEGER,
  DAT    DATE,
  NMP    INTEGER,
  OKTMO  VARCHAR(11),
  KOR    SMALLINT,
  STS    VARCHAR(1),
  STR    VARCHAR(1),
  FNM1   VARCHAR(10),
  FNM2   VARCHAR(40),
  FNM3   VARCHAR(36),
  PRM    VARCHAR(60),
  GOD    VARCHAR(4),
  MS1    VARCHAR(2),
  MS2    VARCHAR(2),
  PER    VARCHAR(2))
AS
BEGIN
  FOR SELECT R.NMR, R.DAT, R.NMP, R.OKTMO, R.KOR, R.STS, R.STR, R.FNM1, R.FNM2, R.FNM3,
             R.PRM, P.GOD, P.MS1, P.MS2, P.PER
      FROM ARSV R LEFT JOIN V_PER P ON P.NMP = R.NMP
      WHERE R.NMR = :NMR_
      INTO :NMR, :DAT, :NMP, :OKTMO, :KOR, :STS, :STR, :FNM1, :FNM2, :FNM3,
           :PRM, :GOD, :MS1, :MS2, :PER
  DO SUSPEND;
END^

SET TERM ; ^
