/* Each 2-NDFL certificate number has one owner in its year, tax agent and territory
   code, whatever was received: a register holds the numbers it was formed or loaded
   with (ANDFL2.SPS, the scope they were given in), keeps them when formed again, and
   a new number is never one the scope holds; a received number of another person is
   not taken; a correction follows the program's own sent certificate; forming takes
   the scope's lock row (A10NDFL2_LOCK) so that two users never give one number
   twice; A10NDFL2_SPN_DUP lists the numbers two persons hold.

   Every register that holds numbers today keeps them as they stand: those given by
   an earlier release twice stay each person's, as they were sent. Registers loaded
   before keep their empty agent, which counts as any agent of their year and
   territory. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                  WHERE RDB$RELATION_NAME = 'ANDFL2' AND RDB$FIELD_NAME = 'SPS')) THEN
    EXECUTE STATEMENT 'ALTER TABLE ANDFL2 ADD SPS VARCHAR(16)';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'A10NDFL2_LOCK')) THEN
    EXECUTE STATEMENT 'CREATE TABLE A10NDFL2_LOCK (GOD INTEGER NOT NULL, OKATO VARCHAR(11) NOT NULL, '
                      || 'CNT INTEGER DEFAULT 0, CONSTRAINT PK_A10NDFL2_LOCK PRIMARY KEY (GOD, OKATO))';
END^

SET TERM ; ^

COMMIT;

SET TERM ^ ;

/* Takes the scope of register NMR_ (its year and territory code) for the caller's
   transaction: the row of A10NDFL2_LOCK updated, made first when missing. Another
   transaction that takes the same scope meanwhile meets the lock (a lock conflict,
   or a repeated key when both make the row) until this one ends. */
CREATE OR ALTER PROCEDURE A10NDFL2_SCOPE_LOCK (NMR_ INTEGER)
AS
DECLARE VARIABLE Y INTEGER;
DECLARE VARIABLE OKATO VARCHAR(11);
BEGIN
  SELECT COALESCE(NMP / 1000, 0), TRIM(COALESCE(OKATO, '')) FROM ANDFL2 WHERE NMR = :NMR_ INTO :Y, :OKATO;
  UPDATE OR INSERT INTO A10NDFL2_LOCK (GOD, OKATO, CNT) VALUES (:Y, :OKATO, 1) MATCHING (GOD, OKATO);
END^

/* A correction (KOR above 0) sends again, or cancels, certificates already sent,
   under their numbers. The registers it corrects are those of its year, tax agent
   and territory code (A10NDFL2_YEAR) and sign with a lower correction number that
   hold their numbers there (formed or loaded, SPS). Each certificate of correction
   NMR_ takes the number its person has in the latest of the program's own registers
   that holds the person, else in the latest received one (there the certificate at
   the same rate first): a received file that gave the person another number does
   not move the program's own correction. SPN is null for a person none of them
   holds. */
CREATE OR ALTER PROCEDURE A10NDFL2_KOR_SPN (NMR_ INTEGER)
RETURNS (NMA INTEGER, INS INTEGER, SPN SMALLINT)
AS
DECLARE VARIABLE STA SMALLINT;
DECLARE VARIABLE KOR SMALLINT;
DECLARE VARIABLE SPP VARCHAR(1);
DECLARE VARIABLE SPS VARCHAR(16);
BEGIN
  SELECT COALESCE(KOR, 0), TRIM(COALESCE(SPP, '')), (NMP / 1000) || '|' || TRIM(COALESCE(OKATO, ''))
    FROM ANDFL2 WHERE NMR = :NMR_ INTO :KOR, :SPP, :SPS;
  FOR SELECT NMA, INS, STA FROM A10NDFL2A WHERE NMR = :NMR_ ORDER BY NMA INTO :NMA, :INS, :STA DO
  BEGIN
    SPN = NULL;
    SELECT FIRST 1 X.SPN
      FROM A10NDFL2_YEAR(:NMR_) C JOIN ANDFL2 R ON R.NMR = C.NMR JOIN A10NDFL2A X ON X.NMR = C.NMR
      WHERE X.INS = :INS AND X.SPN > 0 AND C.NMR <> :NMR_ AND R.SPS = :SPS AND C.KOR < :KOR AND C.SPP = :SPP
      ORDER BY IIF(R.DOK > 0, 0, 1), C.KOR DESC, IIF(X.STA = :STA, 0, 1), C.DAT DESC, C.NMR DESC, X.SPN
      INTO :SPN;
    SUSPEND;
  END
END^

/* Forming: every person of the register gets the number of the person's
   certificate for the year, one number shared by the person's certificates of the
   register. A number names one person's certificate for the year, tax agent and
   territory code (A10NDFL2_YEAR: every sign and correction, formed or not, received
   ones too), and a number once given, by forming or by the load of a received file,
   never changes. So, under the scope's lock (A10NDFL2_SCOPE_LOCK), a person keeps
   the number this register gave the person when it holds its numbers (SPS: formed or
   loaded in the scope it stands in; a copy not formed yet and a register moved to
   another territory hold none and start again); else takes the number the program
   sent the person with in another of its registers of the scope and sign (a formed
   one first, the earliest); else the number a received register of the scope and
   sign gave the person, unless another person of the scope holds it; the rest, in
   name order, continue after the highest number of the scope. A correction carries
   the numbers of the certificates it corrects instead (A10NDFL2_KOR_SPN); a person
   none of them holds gets 0, no number (forming refuses such a correction before it
   numbers). The register then holds its numbers (SPS). Two persons may come out with
   one number only where numbers given before already collide (a received file, an
   earlier release): the program refuses to form such a register, naming both. */
CREATE OR ALTER PROCEDURE A10NDFL2_SPN (NMR_ INTEGER)
AS
DECLARE VARIABLE A INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE WRAPPED SMALLINT = 0;
DECLARE VARIABLE KOR SMALLINT;
DECLARE VARIABLE SPP VARCHAR(1);
DECLARE VARIABLE SPS VARCHAR(16);
DECLARE VARIABLE HELD SMALLINT;
BEGIN
  EXECUTE PROCEDURE A10NDFL2_SCOPE_LOCK (:NMR_);
  SELECT COALESCE(KOR, 0), TRIM(COALESCE(SPP, '')), (NMP / 1000) || '|' || TRIM(COALESCE(OKATO, '')),
         IIF(SPS = (NMP / 1000) || '|' || TRIM(COALESCE(OKATO, '')), 1, 0)
    FROM ANDFL2 WHERE NMR = :NMR_ INTO :KOR, :SPP, :SPS, :HELD;
  IF (KOR > 0) THEN
  BEGIN
    FOR SELECT NMA, COALESCE(SPN, 0) FROM A10NDFL2_KOR_SPN(:NMR_) INTO :A, :N DO
      UPDATE A10NDFL2A SET SPN = :N WHERE NMA = :A AND SPN IS DISTINCT FROM :N;
  END
  ELSE
  BEGIN
    /* Numbers not given in this scope are none. */
    IF (HELD = 0) THEN
      UPDATE A10NDFL2A SET SPN = 0 WHERE NMR = :NMR_ AND SPN IS DISTINCT FROM 0;
    FOR SELECT INS FROM A10NDFL2A WHERE NMR = :NMR_
        GROUP BY INS ORDER BY MIN(FM), MIN(IM), MIN(OT), INS
        INTO :I DO
    BEGIN
      /* The number this register gave the person, as it was sent. */
      N = NULL;
      SELECT MIN(SPN) FROM A10NDFL2A WHERE NMR = :NMR_ AND INS = :I AND SPN > 0 INTO :N;
      /* The number the program sent the person with in another of its registers. */
      IF (N IS NULL) THEN
        SELECT FIRST 1 X.SPN
          FROM A10NDFL2_YEAR(:NMR_) C JOIN ANDFL2 R ON R.NMR = C.NMR JOIN A10NDFL2A X ON X.NMR = C.NMR
          WHERE X.INS = :I AND X.SPN > 0 AND C.NMR <> :NMR_ AND C.SPP = :SPP AND R.SPS = :SPS AND R.DOK > 0
          ORDER BY IIF(C.STS = '*', 0, 1), C.KOR, C.DAT, C.NMR, X.SPN
          INTO :N;
      /* The number a received file gave the person, the person's alone. */
      IF (N IS NULL) THEN
        SELECT FIRST 1 X.SPN
          FROM A10NDFL2_YEAR(:NMR_) C JOIN ANDFL2 R ON R.NMR = C.NMR JOIN A10NDFL2A X ON X.NMR = C.NMR
          WHERE X.INS = :I AND X.SPN > 0 AND C.NMR <> :NMR_ AND C.SPP = :SPP AND R.SPS = :SPS AND R.DOK = 0
            AND NOT EXISTS (SELECT 1 FROM A10NDFL2_YEAR(:NMR_) C2 JOIN A10NDFL2A Y ON Y.NMR = C2.NMR
                            WHERE Y.SPN = X.SPN AND Y.INS <> :I)
          ORDER BY C.KOR, C.DAT, C.NMR, X.SPN
          INTO :N;
      N = COALESCE(N, 0);
      UPDATE A10NDFL2A SET SPN = :N WHERE NMR = :NMR_ AND INS = :I AND SPN IS DISTINCT FROM :N;
    END
    /* The persons new to the scope, after its highest number; past 32767 the first
       free numbers. */
    SELECT COALESCE(MAX(X.SPN), 0) FROM A10NDFL2_YEAR(:NMR_) C JOIN A10NDFL2A X ON X.NMR = C.NMR INTO :N;
    FOR SELECT INS FROM A10NDFL2A WHERE NMR = :NMR_
        GROUP BY INS HAVING MAX(SPN) = 0 ORDER BY MIN(FM), MIN(IM), MIN(OT), INS
        INTO :I DO
    BEGIN
      N = N + 1;
      IF (N > 32767 AND WRAPPED = 0) THEN
      BEGIN
        WRAPPED = 1;
        N = 1;
      END
      WHILE (WRAPPED = 1 AND N <= 32767
             AND EXISTS (SELECT 1 FROM A10NDFL2_YEAR(:NMR_) C JOIN A10NDFL2A X ON X.NMR = C.NMR
                         WHERE X.SPN = :N)) DO
        N = N + 1;
      IF (N > 32767) THEN
        EXCEPTION E_A10NDFL2_SPN_FULL;
      UPDATE A10NDFL2A SET SPN = :N WHERE NMR = :NMR_ AND INS = :I;
    END
  END
  UPDATE ANDFL2 SET SPS = :SPS WHERE NMR = :NMR_ AND SPS IS DISTINCT FROM :SPS;
END^

/* The numbers two persons hold in one scope (A10NDFL2_YEAR), among the registers
   that hold their numbers (formed or loaded, SPS): each pair of holders, the first
   in register NMR_ (the second anywhere in its scope, NMR_ itself included); with
   NMR_ null, every pair of every scope once. Such a number comes only from outside
   the program's numbering: a received file, or an earlier release that gave it
   twice. The load names those of a received file, forming refuses a register that
   would carry one number twice, and an update can list those of a database. */
CREATE OR ALTER PROCEDURE A10NDFL2_SPN_DUP (NMR_ INTEGER)
RETURNS (GOD INTEGER, OKATO VARCHAR(11), INN VARCHAR(12), KPP VARCHAR(9), SPN SMALLINT,
  NMR INTEGER, DOK SMALLINT, KOR SMALLINT, DAT DATE, INS INTEGER, FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40),
  NMR2 INTEGER, DOK2 SMALLINT, KOR2 SMALLINT, DAT2 DATE, INS2 INTEGER, FM2 VARCHAR(40), IM2 VARCHAR(40),
  OT2 VARCHAR(40))
AS
DECLARE VARIABLE SPS VARCHAR(16);
BEGIN
  FOR SELECT R.NMR, R.NMP / 1000 + 2000, TRIM(COALESCE(R.OKATO, '')), TRIM(COALESCE(H.INN, '')),
        TRIM(COALESCE(H.KPP, '')), COALESCE(R.DOK, 0), COALESCE(R.KOR, 0), R.DAT, R.SPS
      FROM ANDFL2 R LEFT JOIN A10NDFL2 H ON H.NMR = R.NMR
      WHERE (:NMR_ IS NULL OR R.NMR = :NMR_) AND R.SPS = (R.NMP / 1000) || '|' || TRIM(COALESCE(R.OKATO, ''))
      ORDER BY R.NMP, R.OKATO, R.DAT, R.NMR
      INTO :NMR, :GOD, :OKATO, :INN, :KPP, :DOK, :KOR, :DAT, :SPS
  DO
    FOR SELECT SPN, INS, MIN(FM), MIN(IM), MIN(OT) FROM A10NDFL2A WHERE NMR = :NMR AND SPN > 0
        GROUP BY SPN, INS ORDER BY SPN, INS
        INTO :SPN, :INS, :FM, :IM, :OT
    DO
      FOR SELECT C.NMR, COALESCE(R2.DOK, 0), C.KOR, C.DAT, Y.INS, MIN(Y.FM), MIN(Y.IM), MIN(Y.OT)
          FROM A10NDFL2_YEAR(:NMR) C JOIN ANDFL2 R2 ON R2.NMR = C.NMR JOIN A10NDFL2A Y ON Y.NMR = C.NMR
          WHERE Y.SPN = :SPN AND Y.INS <> :INS AND R2.SPS = :SPS
            AND (:NMR_ IS NOT NULL OR C.NMR > :NMR OR (C.NMR = :NMR AND Y.INS > :INS))
          GROUP BY C.NMR, R2.DOK, C.KOR, C.DAT, Y.INS
          ORDER BY C.DAT, C.NMR, Y.INS
          INTO :NMR2, :DOK2, :KOR2, :DAT2, :INS2, :FM2, :IM2, :OT2
      DO SUSPEND;
END^

SET TERM ; ^

/* The numbers every register holds today were given: kept as they stand. */
UPDATE ANDFL2 R SET SPS = (NMP / 1000) || '|' || TRIM(COALESCE(OKATO, ''))
  WHERE SPS IS NULL AND EXISTS (SELECT 1 FROM A10NDFL2A A WHERE A.NMR = R.NMR AND A.SPN > 0);
