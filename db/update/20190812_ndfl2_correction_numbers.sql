/* A 2-NDFL correction carries the number of each certificate it corrects: the
   number its person has in the latest formed register of the same year, tax agent,
   territory code and sign with a lower correction number, no longer the person's
   place in the correction's own list. */

SET TERM ^ ;

/* A correction (KOR above 0) sends again, or cancels, certificates already sent,
   under their numbers. The registers it corrects are the formed ones of its year,
   tax agent (INN, KPP), territory code and sign with a lower correction number.
   Each certificate of correction NMR_ takes the number its person has in the latest
   of them that holds the person (there the certificate at the same rate first);
   SPN is null for a person none of them holds. A loaded register keeps no agent in
   its header: only the organisation's own files are loaded, so it is the
   organisation's. */
CREATE OR ALTER PROCEDURE A10NDFL2_KOR_SPN (NMR_ INTEGER)
RETURNS (NMA INTEGER, INS INTEGER, SPN SMALLINT)
AS
DECLARE VARIABLE STA SMALLINT;
DECLARE VARIABLE Y INTEGER;
DECLARE VARIABLE KOR SMALLINT;
DECLARE VARIABLE SPP VARCHAR(1);
DECLARE VARIABLE OKATO VARCHAR(11);
DECLARE VARIABLE INN VARCHAR(12);
DECLARE VARIABLE KPP VARCHAR(9);
BEGIN
  SELECT R.NMP / 1000, COALESCE(R.KOR, 0), TRIM(COALESCE(R.SPP, '')), TRIM(COALESCE(R.OKATO, '')),
         TRIM(COALESCE(H.INN, '')), TRIM(COALESCE(H.KPP, ''))
    FROM ANDFL2 R LEFT JOIN A10NDFL2 H ON H.NMR = R.NMR
    WHERE R.NMR = :NMR_
    INTO :Y, :KOR, :SPP, :OKATO, :INN, :KPP;
  FOR SELECT NMA, INS, STA FROM A10NDFL2A WHERE NMR = :NMR_ ORDER BY NMA INTO :NMA, :INS, :STA DO
  BEGIN
    SPN = NULL;
    SELECT FIRST 1 X.SPN
      FROM A10NDFL2A X
      JOIN ANDFL2 C ON C.NMR = X.NMR
      LEFT JOIN A10NDFL2 HC ON HC.NMR = C.NMR
      WHERE X.INS = :INS AND X.SPN > 0 AND C.NMR <> :NMR_ AND C.STS = '*'
        AND COALESCE(C.KOR, 0) < :KOR AND C.NMP / 1000 = :Y
        AND TRIM(COALESCE(C.SPP, '')) = :SPP AND TRIM(COALESCE(C.OKATO, '')) = :OKATO
        AND (TRIM(COALESCE(HC.INN, '')) = ''
             OR (TRIM(HC.INN) = :INN AND TRIM(COALESCE(HC.KPP, '')) = :KPP))
      ORDER BY C.KOR DESC, IIF(X.STA = :STA, 0, 1), C.DAT DESC, C.NMR DESC, X.SPN
      INTO :SPN;
    SUSPEND;
  END
END^

/* Forming: the persons of the register numbered 1..n in name order, one number per
   person, shared by the person's certificates. A correction carries the numbers of
   the certificates it corrects instead (A10NDFL2_KOR_SPN); a person none of them
   holds gets 0, no number (forming refuses such a correction before it numbers). */
CREATE OR ALTER PROCEDURE A10NDFL2_SPN (NMR_ INTEGER)
AS
DECLARE VARIABLE A INTEGER;
DECLARE VARIABLE N SMALLINT;
BEGIN
  IF (EXISTS (SELECT 1 FROM ANDFL2 WHERE NMR = :NMR_ AND KOR > 0)) THEN
  BEGIN
    FOR SELECT NMA, COALESCE(SPN, 0) FROM A10NDFL2_KOR_SPN(:NMR_) INTO :A, :N DO
      UPDATE A10NDFL2A SET SPN = :N WHERE NMA = :A AND SPN IS DISTINCT FROM :N;
    EXIT;
  END
  MERGE INTO A10NDFL2A A
    USING (SELECT INS, ROW_NUMBER() OVER (ORDER BY MIN(FM), MIN(IM), MIN(OT), INS) AS N
             FROM A10NDFL2A WHERE NMR = :NMR_ GROUP BY INS) R
    ON A.NMR = :NMR_ AND A.INS = R.INS
    WHEN MATCHED AND A.SPN IS DISTINCT FROM R.N THEN UPDATE SET SPN = R.N;
END^

SET TERM ; ^
