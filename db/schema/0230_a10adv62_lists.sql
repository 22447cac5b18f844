/* The employee list of a period or batch and the contribution statements of
   an ADV-6-2 report. Names and SNILS are those the report's records keep
   (A10ADV62B_PERSON), birth dates the employee book's.

   Statement modes PFR_:
   "o" (reporting): the report's own records of the period, one row per
       employee, category and contract, and a row for every employee's
       category and contract that owes or has overpaid at the start of the
       period without a record in it (NMB null, amounts 0), so that a
       payment can be distributed over debts too;
   "i" (final): what stands for the period after this report: the report's
       record, else the record the Fund accepted before it; rows with a
       balance at the start as in "o";
   "p" (accepted): one row per record the Fund accepted for the period
       before this report (what the report corrects), NMB its key.
   STS, NKS are the balances at the start of the period (A10ADV62B_BAL). */

SET TERM ^ ;

/* One employee of a period (NMP_) or of one batch (NMD_) with the number of
   his records there (KSV), the key of the record when there is exactly one,
   and the sums of his records; KAT "*", DGV "*" and SVE "0" when his records
   differ in them. DAT1, DAT2, STG as in A10ADV62B_REF over all his records. */
CREATE PROCEDURE A10ADV62A_DOC_REF (NMR_ INTEGER, NMP_ INTEGER, NMD_ INTEGER, INS_ INTEGER)
RETURNS (
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  DR    DATE,
  ADR   VARCHAR(240),
  NST   VARCHAR(14),
  NMB   INTEGER,
  NMR   INTEGER,
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  SVE   VARCHAR(1),
  KSV   INTEGER,
  VKV   NUMERIC(18,2),
  PKV   NUMERIC(18,2),
  MKV   NUMERIC(18,2),
  DAK   NUMERIC(18,2),
  DBK   NUMERIC(18,2),
  STN   NUMERIC(18,2),
  STU   NUMERIC(18,2),
  NKN   NUMERIC(18,2),
  NKU   NUMERIC(18,2),
  SDN   NUMERIC(18,2),
  SDU   NUMERIC(18,2),
  NDN   NUMERIC(18,2),
  NDU   NUMERIC(18,2),
  STG   VARCHAR(1),
  DAT1  DATE,
  DAT2  DATE)
AS
DECLARE VARIABLE P INTEGER;
DECLARE VARIABLE KAT2 VARCHAR(4);
DECLARE VARIABLE DGV2 VARCHAR(1);
DECLARE VARIABLE SVE2 VARCHAR(1);
DECLARE VARIABLE KPER INTEGER;
BEGIN
  P = NMP_;
  IF (P IS NULL AND NMD_ IS NOT NULL) THEN
    SELECT NMP FROM A10ADV62D WHERE NMD = :NMD_ INTO :P;
  FOR SELECT INS, FM, IM, OT, DR, NST FROM PASPO WHERE INS = :INS_
      INTO :INS, :FM, :IM, :OT, :DR, :NST
  DO BEGIN
    NMR = NMR_;
    SELECT COUNT(*), MIN(NMB), MIN(KAT), MAX(KAT), MIN(DGV), MAX(DGV), MIN(SVE), MAX(SVE), MAX(ADR),
           COALESCE(SUM(COALESCE(VM1, 0) + COALESCE(VM2, 0) + COALESCE(VM3, 0)), 0),
           COALESCE(SUM(COALESCE(PM1, 0) + COALESCE(PM2, 0) + COALESCE(PM3, 0)), 0),
           COALESCE(SUM(COALESCE(MM1, 0) + COALESCE(MM2, 0) + COALESCE(MM3, 0)), 0),
           COALESCE(SUM(COALESCE(DA1, 0) + COALESCE(DA2, 0) + COALESCE(DA3, 0)), 0),
           COALESCE(SUM(COALESCE(DB1, 0) + COALESCE(DB2, 0) + COALESCE(DB3, 0)), 0),
           COALESCE(SUM(STN), 0), COALESCE(SUM(STU), 0), COALESCE(SUM(NKN), 0), COALESCE(SUM(NKU), 0),
           COALESCE(SUM(SDN), 0), COALESCE(SUM(SDU), 0), COALESCE(SUM(NDN), 0), COALESCE(SUM(NDU), 0)
    FROM A10ADV62B
    WHERE NMR = :NMR_ AND NMP = :P AND INS = :INS AND (:NMD_ IS NULL OR NMD = :NMD_)
    INTO :KSV, :NMB, :KAT, :KAT2, :DGV, :DGV2, :SVE, :SVE2, :ADR,
         :VKV, :PKV, :MKV, :DAK, :DBK, :STN, :STU, :NKN, :NKU, :SDN, :SDU, :NDN, :NDU;
    /* An employee whose record here keeps his insurance number and name (taken
       at forming) is shown as it keeps him: that is what its paper and file
       carry. */
    SELECT FIRST 1 NST, FM, IM, OT FROM A10ADV62B
    WHERE NMR = :NMR_ AND NMP = :P AND INS = :INS AND (:NMD_ IS NULL OR NMD = :NMD_)
      AND (NST <> '' OR FM <> '' OR IM <> '' OR OT <> '')
    ORDER BY NMB
    INTO :NST, :FM, :IM, :OT;
    IF (KSV = 0) THEN
    BEGIN
      KAT = ''; DGV = ''; SVE = ''; ADR = '';
    END
    ELSE IF (KSV > 1) THEN
    BEGIN
      NMB = NULL;
      ADR = '';
      IF (KAT IS DISTINCT FROM KAT2) THEN KAT = '*';
      IF (DGV IS DISTINCT FROM DGV2) THEN DGV = '*';
      IF (SVE IS DISTINCT FROM SVE2) THEN SVE = '0';
    END
    /* From the employee's records to their periods, never the other way: the
       outer join keeps that order, and "NCC + 0" keeps the index on NCC (null
       for every main period of every report) out of it. Read from the periods,
       every employee of the list cost a scan of all periods of all reports. */
    SELECT COUNT(C.NMC), MIN(C.DAT1), MAX(C.DAT2)
    FROM A10ADV62B B LEFT JOIN A10ADV62C C ON C.NMB = B.NMB AND C.NCC + 0 IS NULL
    WHERE B.NMR = :NMR_ AND B.NMP = :P AND B.INS = :INS AND (:NMD_ IS NULL OR B.NMD = :NMD_)
    INTO :KPER, :DAT1, :DAT2;
    STG = '';
    IF (KPER > 1) THEN STG = '*';
    SUSPEND;
  END
END^

/* A period lists every employee in use (not "#") and every employee with a
   record in it; a batch lists the employees of its records. By the name the
   list shows: the one his first record there keeps (A10ADV62A_DOC_REF), else
   the employee book's. */
CREATE PROCEDURE A10ADV62A_DOC_SEL (NMR_ INTEGER, NMP_ INTEGER, NMD_ INTEGER)
RETURNS (
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  DR    DATE,
  ADR   VARCHAR(240),
  NST   VARCHAR(14),
  NMB   INTEGER,
  NMR   INTEGER,
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  SVE   VARCHAR(1),
  KSV   INTEGER,
  VKV   NUMERIC(18,2),
  PKV   NUMERIC(18,2),
  MKV   NUMERIC(18,2),
  DAK   NUMERIC(18,2),
  DBK   NUMERIC(18,2),
  STN   NUMERIC(18,2),
  STU   NUMERIC(18,2),
  NKN   NUMERIC(18,2),
  NKU   NUMERIC(18,2),
  SDN   NUMERIC(18,2),
  SDU   NUMERIC(18,2),
  NDN   NUMERIC(18,2),
  NDU   NUMERIC(18,2),
  STG   VARCHAR(1),
  DAT1  DATE,
  DAT2  DATE)
AS
DECLARE VARIABLE K INTEGER;
DECLARE VARIABLE P INTEGER;
BEGIN
  P = NMP_;
  IF (P IS NULL AND NMD_ IS NOT NULL) THEN
    SELECT NMP FROM A10ADV62D WHERE NMD = :NMD_ INTO :P;
  /* The record whose copy the list shows (A10ADV62A_DOC_REF: his first one that
     keeps one), read once for the whole period, not once per employee. */
  FOR SELECT E.INS
      FROM PASPO E
      LEFT JOIN (SELECT B.INS, MIN(B.NMB) AS KEPT FROM A10ADV62B B
                 WHERE B.NMR = :NMR_ AND B.NMP = :P AND (:NMD_ IS NULL OR B.NMD = :NMD_)
                   AND (B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> '')
                 GROUP BY B.INS) S ON S.INS = E.INS
      LEFT JOIN A10ADV62B R ON R.NMB = S.KEPT
      WHERE (:NMD_ IS NULL AND COALESCE(E.STS, '') <> '#')
         OR EXISTS (SELECT 1 FROM A10ADV62B B
                    WHERE B.NMR = :NMR_ AND B.NMP = :P AND B.INS = E.INS
                      AND (:NMD_ IS NULL OR B.NMD = :NMD_))
      ORDER BY IIF(S.KEPT IS NULL, E.FM, R.FM) COLLATE PXW_CYRL,
               IIF(S.KEPT IS NULL, E.IM, R.IM) COLLATE PXW_CYRL,
               IIF(S.KEPT IS NULL, E.OT, R.OT) COLLATE PXW_CYRL, E.INS
      INTO :K
  DO
    FOR SELECT INS, FM, IM, OT, DR, ADR, NST, NMB, NMR, KAT, DGV, SVE, KSV,
               VKV, PKV, MKV, DAK, DBK, STN, STU, NKN, NKU, SDN, SDU, NDN, NDU, STG, DAT1, DAT2
        FROM A10ADV62A_DOC_REF(:NMR_, :P, :NMD_, :K)
        INTO :INS, :FM, :IM, :OT, :DR, :ADR, :NST, :NMB, :NMR, :KAT, :DGV, :SVE, :KSV,
             :VKV, :PKV, :MKV, :DAK, :DBK, :STN, :STU, :NKN, :NKU, :SDN, :SDU, :NDN, :NDU,
             :STG, :DAT1, :DAT2
    DO SUSPEND;
END^

/* The SNILS and names an employee's records in a report show on its papers:
   as the first record of him there (in period NMP_, in any when null) that
   keeps them, else as the employee book has him. A record keeps what it was
   made or first formed with; a mend of the employee card reaches a formed
   report only by forming it again. */
CREATE PROCEDURE A10ADV62B_PERSON (NMR_ INTEGER, INS_ INTEGER, NMP_ INTEGER)
RETURNS (NST VARCHAR(14), FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40))
AS
BEGIN
  NST = ''; FM = ''; IM = ''; OT = '';
  SELECT COALESCE(NST, ''), COALESCE(FM, ''), COALESCE(IM, ''), COALESCE(OT, '') FROM PASPO WHERE INS = :INS_
    INTO :NST, :FM, :IM, :OT;
  SELECT FIRST 1 NST, FM, IM, OT FROM A10ADV62B
    WHERE NMR = :NMR_ AND INS = :INS_ AND (:NMP_ IS NULL OR NMP = :NMP_)
      AND (NST <> '' OR FM <> '' OR IM <> '' OR OT <> '')
    ORDER BY NMB
    INTO :NST, :FM, :IM, :OT;
  SUSPEND;
END^

/* The contribution statement of a period: one row per employee, category
   and contract, by name (the order in which a distribution walks them). */
CREATE PROCEDURE P_A10ADV62U (NMR_ INTEGER, NMP_ INTEGER, PFR_ VARCHAR(1))
RETURNS (
  PP    INTEGER,
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  NMB   INTEGER,
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  VM1   NUMERIC(15,2),
  PM1   NUMERIC(15,2),
  MM1   NUMERIC(15,2),
  DA1   NUMERIC(15,2),
  DB1   NUMERIC(15,2),
  VM2   NUMERIC(15,2),
  PM2   NUMERIC(15,2),
  MM2   NUMERIC(15,2),
  DA2   NUMERIC(15,2),
  DB2   NUMERIC(15,2),
  VM3   NUMERIC(15,2),
  PM3   NUMERIC(15,2),
  MM3   NUMERIC(15,2),
  DA3   NUMERIC(15,2),
  DB3   NUMERIC(15,2),
  STS   NUMERIC(18,2),
  STN   NUMERIC(15,2),
  STU   NUMERIC(15,2),
  NKS   NUMERIC(18,2),
  NKN   NUMERIC(15,2),
  NKU   NUMERIC(15,2))
AS
DECLARE VARIABLE D DATE;
BEGIN
  PP = 0;
  D = NULL;
  SELECT COALESCE(DAT, DATE '1900-01-01') FROM AVERTAN WHERE NMR = :NMR_ INTO :D;
  FOR SELECT X.INS, X.KAT, X.DGV, E.FM, E.IM, E.OT
      FROM (SELECT DISTINCT B.INS, B.KAT, B.DGV
            FROM A10ADV62B B JOIN AVERTAN A ON A.NMR = B.NMR
            WHERE B.NMP <= :NMP_
              AND (B.NMR = :NMR_
                   OR (A.STR = '*'
                       AND (COALESCE(A.DAT, DATE '1900-01-01') < :D
                            OR (COALESCE(A.DAT, DATE '1900-01-01') = :D AND A.NMR < :NMR_))))) X
      LEFT JOIN A10ADV62B_PERSON(:NMR_, X.INS, NULL) E ON 1 = 1
      ORDER BY E.FM, E.IM, E.OT, X.INS, X.KAT, X.DGV
      INTO :INS, :KAT, :DGV, :FM, :IM, :OT
  DO BEGIN
    NMB = NULL;
    IF (PFR_ = 'o') THEN
      SELECT NMB FROM A10ADV62B
      WHERE NMR = :NMR_ AND NMP = :NMP_ AND INS = :INS AND KAT = :KAT AND DGV = :DGV
      INTO :NMB;
    ELSE IF (PFR_ = 'i') THEN
      EXECUTE PROCEDURE A10ADV62B_STAND (:NMR_, :NMP_, :INS, :KAT, :DGV, 1) RETURNING_VALUES :NMB;
    ELSE IF (PFR_ = 'p') THEN
      EXECUTE PROCEDURE A10ADV62B_STAND (:NMR_, :NMP_, :INS, :KAT, :DGV, 0) RETURNING_VALUES :NMB;
    EXECUTE PROCEDURE A10ADV62B_BAL (:NMR_, :NMP_, :INS, :KAT, :DGV) RETURNING_VALUES :STS, :NKS;
    VM1 = 0; PM1 = 0; MM1 = 0; DA1 = 0; DB1 = 0;
    VM2 = 0; PM2 = 0; MM2 = 0; DA2 = 0; DB2 = 0;
    VM3 = 0; PM3 = 0; MM3 = 0; DA3 = 0; DB3 = 0;
    STN = 0; STU = 0; NKN = 0; NKU = 0;
    IF (NMB IS NOT NULL) THEN
      SELECT COALESCE(VM1, 0), COALESCE(PM1, 0), COALESCE(MM1, 0), COALESCE(DA1, 0), COALESCE(DB1, 0),
             COALESCE(VM2, 0), COALESCE(PM2, 0), COALESCE(MM2, 0), COALESCE(DA2, 0), COALESCE(DB2, 0),
             COALESCE(VM3, 0), COALESCE(PM3, 0), COALESCE(MM3, 0), COALESCE(DA3, 0), COALESCE(DB3, 0),
             COALESCE(STN, 0), COALESCE(STU, 0), COALESCE(NKN, 0), COALESCE(NKU, 0)
      FROM A10ADV62B WHERE NMB = :NMB
      INTO :VM1, :PM1, :MM1, :DA1, :DB1, :VM2, :PM2, :MM2, :DA2, :DB2,
           :VM3, :PM3, :MM3, :DA3, :DB3, :STN, :STU, :NKN, :NKU;
    IF (NMB IS NOT NULL OR (PFR_ IN ('o', 'i') AND (STS <> 0 OR NKS <> 0))) THEN
    BEGIN
      PP = PP + 1;
      SUSPEND;
    END
  END
END^

/* The same statement summed by category and contract. */
CREATE PROCEDURE P_A10ADV62U_KAT (NMR_ INTEGER, NMP_ INTEGER, PFR_ VARCHAR(1))
RETURNS (
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  VM1   NUMERIC(18,2),
  PM1   NUMERIC(18,2),
  MM1   NUMERIC(18,2),
  DA1   NUMERIC(18,2),
  DB1   NUMERIC(18,2),
  VM2   NUMERIC(18,2),
  PM2   NUMERIC(18,2),
  MM2   NUMERIC(18,2),
  DA2   NUMERIC(18,2),
  DB2   NUMERIC(18,2),
  VM3   NUMERIC(18,2),
  PM3   NUMERIC(18,2),
  MM3   NUMERIC(18,2),
  DA3   NUMERIC(18,2),
  DB3   NUMERIC(18,2),
  STS   NUMERIC(18,2),
  STN   NUMERIC(18,2),
  STU   NUMERIC(18,2),
  NKS   NUMERIC(18,2),
  NKN   NUMERIC(18,2),
  NKU   NUMERIC(18,2))
AS
BEGIN
  FOR SELECT KAT, DGV, SUM(VM1), SUM(PM1), SUM(MM1), SUM(DA1), SUM(DB1),
             SUM(VM2), SUM(PM2), SUM(MM2), SUM(DA2), SUM(DB2),
             SUM(VM3), SUM(PM3), SUM(MM3), SUM(DA3), SUM(DB3),
             SUM(STS), SUM(STN), SUM(STU), SUM(NKS), SUM(NKN), SUM(NKU)
      FROM P_A10ADV62U(:NMR_, :NMP_, :PFR_)
      GROUP BY KAT, DGV
      ORDER BY KAT, DGV
      INTO :KAT, :DGV, :VM1, :PM1, :MM1, :DA1, :DB1, :VM2, :PM2, :MM2, :DA2, :DB2,
           :VM3, :PM3, :MM3, :DA3, :DB3, :STS, :STN, :STU, :NKS, :NKN, :NKU
  DO SUSPEND;
END^

/* The payments statement of a period ("o" or "i" as above), of one month
   MES_ ("1" to "3") or of the whole period (null): payments VPL, the base up
   to the limit OPS, the amounts above it OMX, the additional-tariff amounts
   DTA (item 1) and DTB (items 2-18). Only rows with a record. */
CREATE PROCEDURE P_A10ADV62V (NMR_ INTEGER, NMP_ INTEGER, MES_ VARCHAR(1), PFR_ VARCHAR(1))
RETURNS (
  PP    INTEGER,
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  VPL   NUMERIC(18,2),
  OPS   NUMERIC(18,2),
  OMX   NUMERIC(18,2),
  DTA   NUMERIC(18,2),
  DTB   NUMERIC(18,2))
AS
DECLARE VARIABLE VM1 NUMERIC(15,2);
DECLARE VARIABLE PM1 NUMERIC(15,2);
DECLARE VARIABLE MM1 NUMERIC(15,2);
DECLARE VARIABLE DA1 NUMERIC(15,2);
DECLARE VARIABLE DB1 NUMERIC(15,2);
DECLARE VARIABLE VM2 NUMERIC(15,2);
DECLARE VARIABLE PM2 NUMERIC(15,2);
DECLARE VARIABLE MM2 NUMERIC(15,2);
DECLARE VARIABLE DA2 NUMERIC(15,2);
DECLARE VARIABLE DB2 NUMERIC(15,2);
DECLARE VARIABLE VM3 NUMERIC(15,2);
DECLARE VARIABLE PM3 NUMERIC(15,2);
DECLARE VARIABLE MM3 NUMERIC(15,2);
DECLARE VARIABLE DA3 NUMERIC(15,2);
DECLARE VARIABLE DB3 NUMERIC(15,2);
BEGIN
  PP = 0;
  FOR SELECT INS, FM, IM, OT, KAT, DGV, VM1, PM1, MM1, DA1, DB1, VM2, PM2, MM2, DA2, DB2,
             VM3, PM3, MM3, DA3, DB3
      FROM P_A10ADV62U(:NMR_, :NMP_, :PFR_)
      WHERE NMB IS NOT NULL
      INTO :INS, :FM, :IM, :OT, :KAT, :DGV, :VM1, :PM1, :MM1, :DA1, :DB1,
           :VM2, :PM2, :MM2, :DA2, :DB2, :VM3, :PM3, :MM3, :DA3, :DB3
  DO BEGIN
    IF (MES_ = '1') THEN
    BEGIN
      VPL = VM1; OPS = PM1; OMX = MM1; DTA = DA1; DTB = DB1;
    END
    ELSE IF (MES_ = '2') THEN
    BEGIN
      VPL = VM2; OPS = PM2; OMX = MM2; DTA = DA2; DTB = DB2;
    END
    ELSE IF (MES_ = '3') THEN
    BEGIN
      VPL = VM3; OPS = PM3; OMX = MM3; DTA = DA3; DTB = DB3;
    END
    ELSE
    BEGIN
      VPL = VM1 + VM2 + VM3; OPS = PM1 + PM2 + PM3; OMX = MM1 + MM2 + MM3;
      DTA = DA1 + DA2 + DA3; DTB = DB1 + DB2 + DB3;
    END
    PP = PP + 1;
    SUSPEND;
  END
END^

CREATE PROCEDURE P_A10ADV62V_KAT (NMR_ INTEGER, NMP_ INTEGER, MES_ VARCHAR(1), PFR_ VARCHAR(1))
RETURNS (
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  VPL   NUMERIC(18,2),
  OPS   NUMERIC(18,2),
  OMX   NUMERIC(18,2),
  DTA   NUMERIC(18,2),
  DTB   NUMERIC(18,2))
AS
BEGIN
  FOR SELECT KAT, DGV, SUM(VPL), SUM(OPS), SUM(OMX), SUM(DTA), SUM(DTB)
      FROM P_A10ADV62V(:NMR_, :NMP_, :MES_, :PFR_)
      GROUP BY KAT, DGV
      ORDER BY KAT, DGV
      INTO :KAT, :DGV, :VPL, :OPS, :OMX, :DTA, :DTB
  DO SUSPEND;
END^

/* One employee's account up to period NMP_ (null: every period), one row
   per period, category and contract, earliest first: "o" the report's own
   records, "i" what stands after the report (see above). NMRA, DATA and
   NMPA, GODA, MS1A, MS2A name the report the row's record comes from and
   that report's own period. */
CREATE PROCEDURE P_A10ADV62B (NMR_ INTEGER, INS_ INTEGER, NMP_ INTEGER, PFR_ VARCHAR(1))
RETURNS (
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  NMP   INTEGER,
  SVE   VARCHAR(1),
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  STS   NUMERIC(18,2),
  STN   NUMERIC(15,2),
  STU   NUMERIC(15,2),
  NKS   NUMERIC(18,2),
  NKN   NUMERIC(15,2),
  NKU   NUMERIC(15,2),
  NMRA  INTEGER,
  DATA  DATE,
  NMPA  INTEGER,
  GODA  VARCHAR(4),
  MS1A  VARCHAR(2),
  MS2A  VARCHAR(2))
AS
DECLARE VARIABLE D DATE;
DECLARE VARIABLE K INTEGER;
BEGIN
  D = NULL;
  SELECT COALESCE(DAT, DATE '1900-01-01') FROM AVERTAN WHERE NMR = :NMR_ INTO :D;
  FM = ''; IM = ''; OT = '';
  SELECT FM, IM, OT FROM A10ADV62B_PERSON(:NMR_, :INS_, NULL) INTO :FM, :IM, :OT;
  FOR SELECT DISTINCT B.NMP, B.KAT, B.DGV
      FROM A10ADV62B B JOIN AVERTAN A ON A.NMR = B.NMR
      WHERE B.INS = :INS_ AND (:NMP_ IS NULL OR B.NMP <= :NMP_)
        AND (B.NMR = :NMR_
             OR (:PFR_ = 'i' AND A.STR = '*'
                 AND (COALESCE(A.DAT, DATE '1900-01-01') < :D
                      OR (COALESCE(A.DAT, DATE '1900-01-01') = :D AND A.NMR < :NMR_))))
      ORDER BY 1, 2, 3
      INTO :NMP, :KAT, :DGV
  DO BEGIN
    K = NULL;
    IF (PFR_ = 'i') THEN
      EXECUTE PROCEDURE A10ADV62B_STAND (:NMR_, :NMP, :INS_, :KAT, :DGV, 1) RETURNING_VALUES :K;
    ELSE
      SELECT NMB FROM A10ADV62B
      WHERE NMR = :NMR_ AND NMP = :NMP AND INS = :INS_ AND KAT = :KAT AND DGV = :DGV
      INTO :K;
    IF (K IS NOT NULL) THEN
    BEGIN
      SELECT B.SVE, COALESCE(B.STN, 0), COALESCE(B.STU, 0), COALESCE(B.NKN, 0), COALESCE(B.NKU, 0),
             V.GOD, V.MS1, V.MS2, A.NMR, A.DAT, A.NMP, VA.GOD, VA.MS1, VA.MS2
      FROM A10ADV62B B
      JOIN AVERTAN A ON A.NMR = B.NMR
      LEFT JOIN V_PER V ON V.NMP = B.NMP
      LEFT JOIN V_PER VA ON VA.NMP = A.NMP
      WHERE B.NMB = :K
      INTO :SVE, :STN, :STU, :NKN, :NKU, :GOD, :MS1, :MS2, :NMRA, :DATA, :NMPA, :GODA, :MS1A, :MS2A;
      EXECUTE PROCEDURE A10ADV62B_BAL (:NMR_, :NMP, :INS_, :KAT, :DGV) RETURNING_VALUES :STS, :NKS;
      SUSPEND;
    END
  END
END^

SET TERM ; ^
