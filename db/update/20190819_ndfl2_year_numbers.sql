/* A 2-NDFL certificate number names one person's certificate for the year, tax
   agent and territory code, and is kept once given: a second register of the year
   continues after the year's numbers, and a register formed again keeps the numbers
   it gave; a correction finds the registers it corrects among the same ones
   (A10NDFL2_YEAR). The numbers stored stay as they are: each register keeps the numbers it
   was formed and sent with, a loaded one those of its file; only registers formed
   from now on are numbered the new way. */

CREATE OR ALTER EXCEPTION E_A10NDFL2_SPN_FULL
  'Справке 2-НДФЛ не дать номер: все номера от 1 до 32767 года, налогового агента и ОКТМО заняты';

SET TERM ^ ;

/* The holders of a certificate number, looked up when a register is numbered (an
   installed database that has the index keeps it). */
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'A10NDFL2A_SPN')) THEN
    EXECUTE STATEMENT 'CREATE INDEX A10NDFL2A_SPN ON A10NDFL2A (SPN)';
END^

SET TERM ; ^

COMMIT;

SET TERM ^ ;

/* The registers whose certificate numbers a register shares: those of its year, tax
   agent (INN, KPP) and territory code, of every sign and correction, formed or not,
   the register itself among them. A loaded register keeps no agent in its header:
   only the organisation's own files are loaded, so it is the organisation's. */
CREATE OR ALTER PROCEDURE A10NDFL2_YEAR (NMR_ INTEGER)
RETURNS (NMR INTEGER, DAT DATE, KOR SMALLINT, SPP VARCHAR(1), STS VARCHAR(1))
AS
DECLARE VARIABLE Y INTEGER;
DECLARE VARIABLE OKATO VARCHAR(11);
DECLARE VARIABLE INN VARCHAR(12);
DECLARE VARIABLE KPP VARCHAR(9);
BEGIN
  SELECT R.NMP / 1000, TRIM(COALESCE(R.OKATO, '')), TRIM(COALESCE(H.INN, '')), TRIM(COALESCE(H.KPP, ''))
    FROM ANDFL2 R LEFT JOIN A10NDFL2 H ON H.NMR = R.NMR
    WHERE R.NMR = :NMR_
    INTO :Y, :OKATO, :INN, :KPP;
  FOR SELECT C.NMR, C.DAT, COALESCE(C.KOR, 0), TRIM(COALESCE(C.SPP, '')), COALESCE(C.STS, '')
      FROM ANDFL2 C LEFT JOIN A10NDFL2 HC ON HC.NMR = C.NMR
      WHERE C.NMP / 1000 = :Y AND TRIM(COALESCE(C.OKATO, '')) = :OKATO
        AND (:INN = '' OR TRIM(COALESCE(HC.INN, '')) = ''
             OR (TRIM(HC.INN) = :INN AND TRIM(COALESCE(HC.KPP, '')) = :KPP))
      INTO :NMR, :DAT, :KOR, :SPP, :STS
  DO SUSPEND;
END^

/* A correction (KOR above 0) sends again, or cancels, certificates already sent,
   under their numbers. The registers it corrects are the formed ones of its year,
   tax agent and territory code (A10NDFL2_YEAR) and sign with a lower correction
   number. Each certificate of correction NMR_ takes the number its person has in
   the latest of them that holds the person (there the certificate at the same rate
   first); SPN is null for a person none of them holds. */
CREATE OR ALTER PROCEDURE A10NDFL2_KOR_SPN (NMR_ INTEGER)
RETURNS (NMA INTEGER, INS INTEGER, SPN SMALLINT)
AS
DECLARE VARIABLE STA SMALLINT;
DECLARE VARIABLE KOR SMALLINT;
DECLARE VARIABLE SPP VARCHAR(1);
BEGIN
  SELECT COALESCE(KOR, 0), TRIM(COALESCE(SPP, '')) FROM ANDFL2 WHERE NMR = :NMR_ INTO :KOR, :SPP;
  FOR SELECT NMA, INS, STA FROM A10NDFL2A WHERE NMR = :NMR_ ORDER BY NMA INTO :NMA, :INS, :STA DO
  BEGIN
    SPN = NULL;
    SELECT FIRST 1 X.SPN
      FROM A10NDFL2_YEAR(:NMR_) C JOIN A10NDFL2A X ON X.NMR = C.NMR
      WHERE X.INS = :INS AND X.SPN > 0 AND C.NMR <> :NMR_ AND C.STS = '*' AND C.KOR < :KOR AND C.SPP = :SPP
      ORDER BY C.KOR DESC, IIF(X.STA = :STA, 0, 1), C.DAT DESC, C.NMR DESC, X.SPN
      INTO :SPN;
    SUSPEND;
  END
END^

/* Forming: every person of the register gets the number of the person's
   certificate for the year, one number shared by the person's certificates of the
   register. A number names one person's certificate for the year, tax agent and
   territory code: no two persons of those registers (A10NDFL2_YEAR: every sign
   and correction, formed or not, loaded ones too) hold one number, and a number
   once given is kept. So a person keeps the number the person has in another
   register of the year, agent, territory and sign (a formed one first, the
   earliest); else the number the register gave the person before, unless another
   person holds it; the rest, in name order, continue after the highest number of
   the year. A correction carries the numbers of the certificates it corrects
   instead (A10NDFL2_KOR_SPN); a person none of them holds gets 0, no number
   (forming refuses such a correction before it numbers). */
CREATE OR ALTER PROCEDURE A10NDFL2_SPN (NMR_ INTEGER)
AS
DECLARE VARIABLE A INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE WRAPPED SMALLINT = 0;
DECLARE VARIABLE KOR SMALLINT;
DECLARE VARIABLE SPP VARCHAR(1);
BEGIN
  SELECT COALESCE(KOR, 0), TRIM(COALESCE(SPP, '')) FROM ANDFL2 WHERE NMR = :NMR_ INTO :KOR, :SPP;
  IF (KOR > 0) THEN
  BEGIN
    FOR SELECT NMA, COALESCE(SPN, 0) FROM A10NDFL2_KOR_SPN(:NMR_) INTO :A, :N DO
      UPDATE A10NDFL2A SET SPN = :N WHERE NMA = :A AND SPN IS DISTINCT FROM :N;
    EXIT;
  END
  /* The numbers kept: the person's number of the year, else the register's own. */
  FOR SELECT INS FROM A10NDFL2A WHERE NMR = :NMR_
      GROUP BY INS ORDER BY MIN(FM), MIN(IM), MIN(OT), INS
      INTO :I DO
  BEGIN
    N = NULL;
    SELECT FIRST 1 X.SPN
      FROM A10NDFL2_YEAR(:NMR_) C JOIN A10NDFL2A X ON X.NMR = C.NMR
      WHERE X.INS = :I AND X.SPN > 0 AND C.NMR <> :NMR_ AND C.SPP = :SPP
      ORDER BY IIF(C.STS = '*', 0, 1), C.KOR, C.DAT, C.NMR, X.SPN
      INTO :N;
    IF (N IS NULL) THEN
    BEGIN
      SELECT MIN(SPN) FROM A10NDFL2A WHERE NMR = :NMR_ AND INS = :I AND SPN > 0 INTO :N;
      IF (EXISTS (SELECT 1 FROM A10NDFL2_YEAR(:NMR_) C JOIN A10NDFL2A X ON X.NMR = C.NMR
                  WHERE X.SPN = :N AND X.INS <> :I)) THEN
        N = NULL;
    END
    N = COALESCE(N, 0);
    UPDATE A10NDFL2A SET SPN = :N WHERE NMR = :NMR_ AND INS = :I AND SPN IS DISTINCT FROM :N;
  END
  /* The persons new to the year, after the year's highest number; past 32767 the
     first free numbers. */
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
END^

SET TERM ; ^
