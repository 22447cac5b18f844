/* Pension Fund pack numbers, one sequence per year across every report kind that
   shares it, own and received: the numbers every formed or loaded report holds
   (PFR_PCH_SEL), the proposals that read them all (the personified proposal read only
   the personified register, the RSV-1 one only the RSV-1 register), and the year's
   numbering lock that keeps two workstations from giving one number twice. */

SET TERM ^ ;

/* The table goes in once; the procedures below may be run again over it. */
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PFR_PCH_LOCK')) THEN
    EXECUTE STATEMENT 'CREATE TABLE PFR_PCH_LOCK (
  GOD   VARCHAR(4) NOT NULL,
  NMR   INTEGER,
  CONSTRAINT PK_PFR_PCH_LOCK PRIMARY KEY (GOD)
)';
  /* The first and last numbers a report was last formed with, kept when it is
     unformed (the formed reports' own numbers to begin with). */
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'AVERTAN'
                  AND RDB$FIELD_NAME = 'PCHF')) THEN
    EXECUTE STATEMENT 'ALTER TABLE AVERTAN ADD PCHF INTEGER';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'AVERTAN'
                  AND RDB$FIELD_NAME = 'PCHL')) THEN
    EXECUTE STATEMENT 'ALTER TABLE AVERTAN ADD PCHL INTEGER';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ARSV1'
                  AND RDB$FIELD_NAME = 'PCHF')) THEN
    EXECUTE STATEMENT 'ALTER TABLE ARSV1 ADD PCHF INTEGER';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ARSV1'
                  AND RDB$FIELD_NAME = 'PCHL')) THEN
    EXECUTE STATEMENT 'ALTER TABLE ARSV1 ADD PCHL INTEGER';
END^

SET TERM ; ^

/* Columns added inside a block stand only once committed: the statements below use them. */
COMMIT;

UPDATE AVERTAN SET PCHF = PCH1, PCHL = MAXVALUE(PCH1, COALESCE(PCH2, 0))
WHERE STS = '*' AND COALESCE(PCH1, 0) <> 0 AND PCHF IS NULL;
UPDATE ARSV1 SET PCHF = PCH, PCHL = MAXVALUE(PCH, COALESCE(PCH2, 0))
WHERE STS = '*' AND COALESCE(PCH, 0) <> 0 AND PCHF IS NULL;

SET TERM ^ ;

/* Every pack number that a formed or loaded report of year GOD_ holds: the
   personified reports' first and last numbers (an ADV-6-2's inventory) and packs,
   the RSV-1 calculations, their last numbers and their packs. NMR the holding report (an RSV-1 report's
   key for its section 6 packs too), FRM its kind ("adv-6-2", "szv-6-3", "szv-k",
   "rsv-1"), NMP its period (null for an SZV-K), KOR an RSV-1 report's correction
   number, DAT its date, RPFR the registration number its row keeps (empty when it
   keeps none). A number appears once per row that holds it. */
CREATE OR ALTER PROCEDURE PFR_PCH_SEL (GOD_ VARCHAR(4))
RETURNS (
  PCH   INTEGER,
  NMR   INTEGER,
  FRM   VARCHAR(7),
  NMP   INTEGER,
  KOR   SMALLINT,
  DAT   DATE,
  RPFR  VARCHAR(14))
AS
DECLARE VARIABLE PCH2 INTEGER;
BEGIN
  /* The personified register: the first number (an ADV-6-2's inventory) and the
     packs; a section 6 register row's packs belong to its RSV-1 report. */
  FOR SELECT A.NMR, A.FRM, A.NMP, A.DAT, A.PCH1, A.PCH2,
             TRIM(COALESCE(D.RPFR, S.RPFR, K.RPFR, ''))
      FROM AVERTAN A LEFT JOIN V_PER V ON V.NMP = A.NMP
      LEFT JOIN A10ADV62 D ON D.NMR = A.NMR
      LEFT JOIN A11SZV63 S ON S.NMR = A.NMR
      LEFT JOIN A02SZVK K ON K.NMR = A.NMR
      WHERE A.STS = '*' AND A.FRM <> 'rsv-1-6'
        AND TRIM(COALESCE(V.GOD, A.GODP)) = TRIM(:GOD_)
      INTO :NMR, :FRM, :NMP, :DAT, :PCH, :PCH2, :RPFR
  DO
  BEGIN
    KOR = NULL;
    IF (COALESCE(PCH, 0) <> 0) THEN
      SUSPEND;
    IF (COALESCE(PCH2, 0) NOT IN (0, COALESCE(PCH, 0))) THEN
    BEGIN
      PCH = PCH2;
      SUSPEND;
    END
    FOR SELECT PCH FROM A10ADV62D WHERE NMR = :NMR AND PCH IS NOT NULL
        UNION ALL
        SELECT PCH FROM A11SZV63B WHERE NMR = :NMR AND PCH IS NOT NULL
        UNION ALL
        SELECT PCH FROM A02SZVKD WHERE NMR = :NMR AND PCH IS NOT NULL
        INTO :PCH
    DO
      SUSPEND;
  END
  /* The RSV-1 register: the calculation's number and its packs (section 6 and the
     records of earlier periods it corrects), kept under the report's key. */
  FOR SELECT R.NMR, R.NMP, R.KOR, R.DAT, R.PCH, R.PCH2,
             TRIM(COALESCE(H14.RPFR, H13.RPFR, H12.RPFR, H10.RPFR, ''))
      FROM ARSV1 R JOIN V_PER V ON V.NMP = R.NMP
      LEFT JOIN A14RSV1 H14 ON H14.NMR = R.NMR
      LEFT JOIN A13RSV1 H13 ON H13.NMR = R.NMR
      LEFT JOIN A12RSV1 H12 ON H12.NMR = R.NMR
      LEFT JOIN A10RSV1 H10 ON H10.NMR = R.NMR
      WHERE R.STS = '*' AND TRIM(V.GOD) = TRIM(:GOD_)
      INTO :NMR, :NMP, :KOR, :DAT, :PCH, :PCH2, :RPFR
  DO
  BEGIN
    FRM = 'rsv-1';
    IF (COALESCE(PCH, 0) <> 0) THEN
      SUSPEND;
    IF (COALESCE(PCH2, 0) NOT IN (0, COALESCE(PCH, 0))) THEN
    BEGIN
      PCH = PCH2;
      SUSPEND;
    END
    FOR SELECT PCH FROM A10ADV62D WHERE NMR = :NMR AND PCH IS NOT NULL INTO :PCH
    DO
      SUSPEND;
  END
END^

/* The first number proposed for report NMR_ (null: a new one) of year GOD_ whose
   numbers run from FROM_ to TILL_: one more than the highest number of that range the
   year's other reports hold (PFR_PCH_SEL, every kind of report, own and received) or
   were last formed with while unformed (PCHL, kept for them to be formed again
   with), FROM_ when there is none. The personified reports number from 10000, the
   RSV-1 calculations from 1. */
CREATE OR ALTER PROCEDURE PFR_PCH_NXT (GOD_ VARCHAR(4), FROM_ INTEGER, TILL_ INTEGER, NMR_ INTEGER)
RETURNS (PCH1 INTEGER)
AS
DECLARE VARIABLE M INTEGER;
BEGIN
  SELECT MAX(P) FROM (
    SELECT PCH AS P FROM PFR_PCH_SEL(:GOD_) WHERE NMR IS DISTINCT FROM :NMR_
    UNION ALL
    SELECT A.PCHL FROM AVERTAN A LEFT JOIN V_PER V ON V.NMP = A.NMP
    WHERE A.STS IS DISTINCT FROM '*' AND A.NMR IS DISTINCT FROM :NMR_
      AND TRIM(COALESCE(V.GOD, A.GODP)) = TRIM(:GOD_)
    UNION ALL
    SELECT R.PCHL FROM ARSV1 R JOIN V_PER V ON V.NMP = R.NMP
    WHERE R.STS IS DISTINCT FROM '*' AND R.NMR IS DISTINCT FROM :NMR_ AND TRIM(V.GOD) = TRIM(:GOD_))
  WHERE P BETWEEN :FROM_ AND :TILL_
  INTO :M;
  PCH1 = MAXVALUE(FROM_, COALESCE(M, 0) + 1);
END^

/* The personified reports' proposal ("Первая пачка №"). */
CREATE OR ALTER PROCEDURE AVERTAN_PCH_NXT (GOD_ VARCHAR(4))
RETURNS (PCH1 INTEGER)
AS
BEGIN
  EXECUTE PROCEDURE PFR_PCH_NXT(:GOD_, 10000, 99999, NULL) RETURNING_VALUES :PCH1;
END^

/* The RSV-1 calculations' proposal ("Пачка №"). */
CREATE OR ALTER PROCEDURE ARSV1_PCH_NXT (GOD_ VARCHAR(4))
RETURNS (PCH1 INTEGER)
AS
BEGIN
  EXECUTE PROCEDURE PFR_PCH_NXT(:GOD_, 1, 9999, NULL) RETURNING_VALUES :PCH1;
END^

/* Takes the year's numbering for the calling transaction (report NMR_ gives them):
   held until it commits or rolls back. A year no one numbered yet gets its row
   first, committed on its own so that two first takers meet on the same row. While
   another transaction holds the row this one is refused at once (a lock conflict). */
CREATE OR ALTER PROCEDURE PFR_PCH_TAKE (GOD_ VARCHAR(4), NMR_ INTEGER)
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM PFR_PCH_LOCK WHERE GOD = TRIM(:GOD_))) THEN
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
      INSERT INTO PFR_PCH_LOCK (GOD) VALUES (TRIM(:GOD_));
      WHEN ANY DO
      BEGIN
        /* Another workstation made it meanwhile. */
      END
    END
  UPDATE PFR_PCH_LOCK SET NMR = :NMR_ WHERE GOD = TRIM(:GOD_);
END^


CREATE OR ALTER TRIGGER AVERTAN_PCHF FOR AVERTAN BEFORE INSERT OR UPDATE AS
BEGIN
  IF (NEW.STS = '*' AND COALESCE(NEW.PCH1, 0) <> 0) THEN
  BEGIN
    NEW.PCHF = NEW.PCH1;
    NEW.PCHL = MAXVALUE(NEW.PCH1, COALESCE(NEW.PCH2, 0));
  END
END^

CREATE OR ALTER TRIGGER ARSV1_PCHF FOR ARSV1 BEFORE INSERT OR UPDATE AS
BEGIN
  IF (NEW.STS = '*' AND COALESCE(NEW.PCH, 0) <> 0) THEN
  BEGIN
    NEW.PCHF = NEW.PCH;
    NEW.PCHL = MAXVALUE(NEW.PCH, COALESCE(NEW.PCH2, 0));
  END
END^

SET TERM ; ^
