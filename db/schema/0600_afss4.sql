/* 4-FSS report register: one row per report of any yearly form. NMP a period
   code of family "2" (4-FSS), KOR the correction number within the period, DOT
   the number of the application (0: none). The report's year row and its child
   rows (A12FSS4..., A14FSS4..., A15FSS4...) hang on the register row under the
   same key NMR and go with it. */
CREATE EXCEPTION AFSS4_NO_FORM 'Формы 4-ФСС за этот год нет';

CREATE TABLE AFSS4 (
  NMR   INTEGER NOT NULL,
  DAT   DATE,
  NMP   INTEGER NOT NULL,
  KOR   SMALLINT DEFAULT 0 NOT NULL,
  DOT   SMALLINT DEFAULT 0 NOT NULL,
  STS   VARCHAR(1)  DEFAULT '' NOT NULL,
  STR   VARCHAR(1)  DEFAULT '' NOT NULL,
  PRM   VARCHAR(60) DEFAULT '' NOT NULL,
  FNM   VARCHAR(20) DEFAULT '' NOT NULL,
  CONSTRAINT PK_AFSS4 PRIMARY KEY (NMR),
  /* Two reports of one period never share a correction number: a number another
     workstation took meanwhile is refused here and the next one taken. */
  CONSTRAINT UNQ$AFSS4 UNIQUE (NMP, KOR)
);
CREATE INDEX AFSS4_DAT ON AFSS4 (DAT, NMR);

SET TERM ^ ;

/* The register by date ("DAT": date, key) or by period ("NMP": period code,
   correction, key). GOD, MS1, MS2 and PER from the period list. */
CREATE PROCEDURE AFSS4_SEL (IND_ VARCHAR(3))
RETURNS (
  NMR   INTEGER,
  DAT   DATE,
  NMP   INTEGER,
  KOR   SMALLINT,
  DOT   SMALLINT,
  STS   VARCHAR(1),
  STR   VARCHAR(1),
  PRM   VARCHAR(60),
  FNM   VARCHAR(20),
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  PER   VARCHAR(2))
AS
BEGIN
  IF (IND_ = 'NMP') THEN
    FOR SELECT R.NMR, R.DAT, R.NMP, R.KOR, R.DOT, R.STS, R.STR, R.PRM, R.FNM,
               P.GOD, P.MS1, P.MS2, P.PER
        FROM AFSS4 R LEFT JOIN V_PER P ON P.NMP = R.NMP
        ORDER BY R.NMP, R.KOR, R.NMR
        INTO :NMR, :DAT, :NMP, :KOR, :DOT, :STS, :STR, :PRM, :FNM,
             :GOD, :MS1, :MS2, :PER
    DO SUSPEND;
  ELSE
    FOR SELECT R.NMR, R.DAT, R.NMP, R.KOR, R.DOT, R.STS, R.STR, R.PRM, R.FNM,
               P.GOD, P.MS1, P.MS2, P.PER
        FROM AFSS4 R LEFT JOIN V_PER P ON P.NMP = R.NMP
        ORDER BY R.DAT, R.NMR
        INTO :NMR, :DAT, :NMP, :KOR, :DOT, :STS, :STR, :PRM, :FNM,
             :GOD, :MS1, :MS2, :PER
    DO SUSPEND;
END^

CREATE PROCEDURE AFSS4_REF (NMR_ INTEGER)
RETURNS (
  NMR   INTEGER,
  DAT   DATE,
  NMP   INTEGER,
  KOR   SMALLINT,
  DOT   SMALLINT,
  STS   VARCHAR(1),
  STR   VARCHAR(1),
  PRM   VARCHAR(60),
  FNM   VARCHAR(20),
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  PER   VARCHAR(2))
AS
BEGIN
  FOR SELECT R.NMR, R.DAT, R.NMP, R.KOR, R.DOT, R.STS, R.STR, R.PRM, R.FNM,
             P.GOD, P.MS1, P.MS2, P.PER
      FROM AFSS4 R LEFT JOIN V_PER P ON P.NMP = R.NMP
      WHERE R.NMR = :NMR_
      INTO :NMR, :DAT, :NMP, :KOR, :DOT, :STS, :STR, :PRM, :FNM,
           :GOD, :MS1, :MS2, :PER
  DO SUSPEND;
END^

SET TERM ; ^
