/* Forming an ADV-6-2 report into batches. */

/* Pack numbers have five digits in the files' names and in the packs. */
CREATE EXCEPTION E_A10ADV62D_PCH 'Номер пачки больше 99999';

SET TERM ^ ;

/* Makes the batches of report NMR_ anew, numbered from PCH1_ (the caller
   passes one more than the inventory's own number) in the order the export
   writes their files: by kind (SZV-6-2, SZV-6-1, SZV-6-4, then section 6
   packs), within a kind initial records first, then corrective and
   cancelling ones, then by period, category, contract and the
   special-conditions mark, so a batch holds records alike in all of them; at
   most 200 records a batch (a pack numbers its persons up to 201).
   A number above 99999 raises E_A10ADV62D_PCH (the caller's transaction then
   leaves nothing formed).
   Every record gets its batch NMD and its number in it NZL (2, 3, ... in
   name order: the pack's inventory is its document 1); the batch its count and sums, the report its counts of
   initial (KP1) and corrective (KP2) batches. Batches the report had are
   replaced. PCH2: the highest number given, null when the report has no
   record. */
CREATE PROCEDURE A10ADV62D_CRE (NMR_ INTEGER, PCH1_ INTEGER)
RETURNS (PCH2 INTEGER)
AS
DECLARE VARIABLE DK CHAR(8) CHARACTER SET OCTETS;
DECLARE VARIABLE NMP INTEGER;
DECLARE VARIABLE KAT VARCHAR(4);
DECLARE VARIABLE SVE VARCHAR(1);
DECLARE VARIABLE DGV VARCHAR(1);
DECLARE VARIABLE FRM VARCHAR(7);
DECLARE VARIABLE LGT VARCHAR(1);
DECLARE VARIABLE GRP VARCHAR(40);
DECLARE VARIABLE CUR VARCHAR(40);
DECLARE VARIABLE NMD INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE PCH INTEGER;
DECLARE VARIABLE GOD VARCHAR(4);
DECLARE VARIABLE KZL INTEGER;
DECLARE VARIABLE VPL NUMERIC(18,2);
DECLARE VARIABLE PMS NUMERIC(18,2);
DECLARE VARIABLE OPS NUMERIC(18,2);
DECLARE VARIABLE OMX NUMERIC(18,2);
DECLARE VARIABLE STN NUMERIC(18,2);
DECLARE VARIABLE STU NUMERIC(18,2);
DECLARE VARIABLE NKN NUMERIC(18,2);
DECLARE VARIABLE NKU NUMERIC(18,2);
DECLARE VARIABLE SDN NUMERIC(18,2);
DECLARE VARIABLE SDU NUMERIC(18,2);
DECLARE VARIABLE NDN NUMERIC(18,2);
DECLARE VARIABLE NDU NUMERIC(18,2);
DECLARE VARIABLE DAK NUMERIC(18,2);
DECLARE VARIABLE DBK NUMERIC(18,2);
BEGIN
  DELETE FROM A10ADV62D WHERE NMR = :NMR_;
  /* Every record of the report is read below and given its batch and number:
     none keeps an old one, so they are not cleared first. */
  PCH = PCH1_ - 1;
  PCH2 = NULL;
  NMD = NULL;
  CUR = NULL;
  N = 0;
  /* Each record is written again where it was read (its DB_KEY): no look-up by
     its key for each of them. The records are read period by period, so a
     period's year is read once, not once a record. The kind is the rule of
     A10ADV62B_FRM written out here: from 2013 it follows from the year alone,
     and the periods of work are counted only for the earlier years; whether
     one names special conditions is a single look-up that stops at the first. */
  FOR SELECT X.DK, X.NMP, X.KAT, X.SVE, X.DGV, X.FRM, X.LGT
      FROM (SELECT B.RDB$DB_KEY AS DK, B.NMB, B.NMP, B.KAT, B.SVE, B.DGV, B.INS, E.FM, E.IM, E.OT,
                   CASE WHEN V.GOD >= '2014' THEN 'rsv-1-6'
                        WHEN V.GOD = '2013' THEN 'szv-6-4'
                        ELSE (SELECT IIF(COUNT(*) <= 1 AND COALESCE(SUM(IIF(C.NCC IS NOT NULL
                                             OR C.P10 <> '' OR C.P11 <> '' OR C.P11A <> '' OR C.P12 <> ''
                                             OR C.P13 <> '' OR C.P14 <> '', 1, 0)), 0) = 0,
                                         'szv-6-2', 'szv-6-1')
                              FROM A10ADV62C C WHERE C.NMB = B.NMB) END AS FRM,
                   IIF(EXISTS (SELECT 1 FROM A10ADV62C C WHERE C.NMB = B.NMB
                                 AND (C.P11 <> '' OR C.P12 <> '' OR C.P13 <> '')), '*', '') AS LGT
            FROM A10ADV62A A
            LEFT JOIN V_PER V ON V.NMP = A.NMP
            JOIN A10ADV62B B ON B.NMR = A.NMR AND B.NMP = A.NMP
            LEFT JOIN PASPO E ON E.INS = B.INS
            WHERE A.NMR = :NMR_) X
      ORDER BY CASE X.FRM WHEN 'szv-6-2' THEN 1 WHEN 'szv-6-1' THEN 2 WHEN 'szv-6-4' THEN 3 ELSE 4 END,
               X.SVE DESC, X.NMP, X.KAT, X.DGV, X.LGT, X.FM, X.IM, X.OT, X.INS, X.NMB
      INTO :DK, :NMP, :KAT, :SVE, :DGV, :FRM, :LGT
  DO BEGIN
    GRP = COALESCE(FRM, '') || '|' || NMP || '|' || COALESCE(SVE, '') || '|' || KAT || '|' || DGV || '|'
          || COALESCE(LGT, '');
    IF (NMD IS NULL OR GRP IS DISTINCT FROM CUR OR N >= 200) THEN
    BEGIN
      PCH = PCH + 1;
      IF (PCH > 99999) THEN
        EXCEPTION E_A10ADV62D_PCH;
      NMD = GEN_ID(NMR_ID, 1);
      CUR = GRP;
      N = 0;
      INSERT INTO A10ADV62D (NMD, NMR, NMP, KAT, SVE, DGV, PCH, FRM, LGT)
      VALUES (:NMD, :NMR_, :NMP, :KAT, COALESCE(:SVE, ''), :DGV, :PCH, COALESCE(:FRM, ''), COALESCE(:LGT, ''));
      PCH2 = PCH;
    END
    N = N + 1;
    UPDATE A10ADV62B SET NMD = :NMD, NZL = :N + 1 WHERE RDB$DB_KEY = :DK;
  END

  FOR SELECT D.NMD, D.DGV, V.GOD FROM A10ADV62D D LEFT JOIN V_PER V ON V.NMP = D.NMP
      WHERE D.NMR = :NMR_
      INTO :NMD, :DGV, :GOD
  DO BEGIN
    SELECT COUNT(*),
           COALESCE(SUM(COALESCE(VM1, 0) + COALESCE(VM2, 0) + COALESCE(VM3, 0)), 0),
           COALESCE(SUM(COALESCE(PM1, 0) + COALESCE(PM2, 0) + COALESCE(PM3, 0)), 0),
           COALESCE(SUM(COALESCE(OPS, 0)), 0),
           COALESCE(SUM(COALESCE(MM1, 0) + COALESCE(MM2, 0) + COALESCE(MM3, 0)), 0),
           COALESCE(SUM(STN), 0), COALESCE(SUM(STU), 0), COALESCE(SUM(NKN), 0), COALESCE(SUM(NKU), 0),
           COALESCE(SUM(SDN), 0), COALESCE(SUM(SDU), 0), COALESCE(SUM(NDN), 0), COALESCE(SUM(NDU), 0),
           COALESCE(SUM(COALESCE(DA1, 0) + COALESCE(DA2, 0) + COALESCE(DA3, 0)), 0),
           COALESCE(SUM(COALESCE(DB1, 0) + COALESCE(DB2, 0) + COALESCE(DB3, 0)), 0)
    FROM A10ADV62B WHERE NMD = :NMD
    INTO :KZL, :VPL, :PMS, :OPS, :OMX, :STN, :STU, :NKN, :NKU, :SDN, :SDU, :NDN, :NDU, :DAK, :DBK;
    /* The base up to the limit: the monthly amounts from 2013, the record's
       base before. */
    IF (GOD >= '2013') THEN
      OPS = PMS;
    UPDATE A10ADV62D
    SET KZL = :KZL, VPL = :VPL, OPS = :OPS, GPK = IIF(:DGV = 'g', :OPS, 0), OMX = :OMX,
        STN = :STN, STU = :STU, NKN = :NKN, NKU = :NKU,
        SDN = :SDN, SDU = :SDU, NDN = :NDN, NDU = :NDU, DAK = :DAK, DBK = :DBK
    WHERE NMD = :NMD;
  END

  UPDATE A10ADV62
  SET KP1 = (SELECT COUNT(*) FROM A10ADV62D WHERE NMR = :NMR_ AND SVE = '3'),
      KP2 = (SELECT COUNT(*) FROM A10ADV62D WHERE NMR = :NMR_ AND SVE <> '3')
  WHERE NMR = :NMR_;
END^

SET TERM ; ^
