/* Forming an RSV-1 report (2014 form and later): the section 6 persons of the
   report go into packs (A10ADV62D rows with FRM "rsv-1-6") after the packs of
   the report's personal records. */

SET TERM ^ ;

/* The count and sums of every section 6 pack of report NMR_ from the persons in
   it: their payments, base up to the limit, of it under contracts and above the
   limit over the last three months of the period, beside the contributions
   charged for those months (SVN): section 2.5 and the pack's inventory put the
   base and the contributions of the same months side by side. A corrective or
   cancelling pack also sums the additional charges of its records (SDN), which
   subsection 2.5.2 lists. Packs made by forming and packs loaded from received
   files alike. */
CREATE PROCEDURE A14R6_PACK_SUMS (NMR_ INTEGER)
AS
BEGIN
  MERGE INTO A10ADV62D D
  USING (SELECT B.NMF, COUNT(DISTINCT B.NMB) AS KZL,
                COALESCE(SUM(C.VPM1 + C.VPM2 + C.VPM3), 0) AS VPL,
                COALESCE(SUM(C.OPM1 + C.OPM2 + C.OPM3), 0) AS OPS,
                COALESCE(SUM(C.GPM1 + C.GPM2 + C.GPM3), 0) AS GPK,
                COALESCE(SUM(C.MXM1 + C.MXM2 + C.MXM3), 0) AS OMX,
                COALESCE(SUM(C.SVN), 0) AS STN,
                COALESCE(SUM(IIF(B.SVE IN ('1', '2'), C.SVD, 0)), 0) AS SDN
         FROM A14R6B B LEFT JOIN A14R6C C ON C.NMB = B.NMB
         WHERE B.NMR = :NMR_ AND B.NMF IS NOT NULL
         GROUP BY B.NMF) S
  ON D.NMD = S.NMF
  WHEN MATCHED THEN UPDATE SET KZL = S.KZL, VPL = S.VPL, OPS = S.OPS, GPK = S.GPK, OMX = S.OMX, STN = S.STN,
    SDN = S.SDN;
END^

/* Packs the section 6 persons of report NMR_ anew, numbered from PCH1_: by
   kind of statements (initial first, then corrective, then cancelling), then
   by period, at most 200 persons a pack; every person gets its pack NMF and its
   number in it NZL (1, 2, ... in name order); a pack its count and the sums of
   its persons (A14R6_PACK_SUMS). Section 6 packs the report had are
   replaced (the packs of its personal records stay). A number above 99999 raises E_A10ADV62D_PCH. PCH2: the highest
   number given, null when the report has no person. */
CREATE PROCEDURE A14R6_PACK (NMR_ INTEGER, PCH1_ INTEGER)
RETURNS (PCH2 INTEGER)
AS
DECLARE VARIABLE NMB INTEGER;
DECLARE VARIABLE NMP INTEGER;
DECLARE VARIABLE SVE VARCHAR(1);
DECLARE VARIABLE GRP VARCHAR(40);
DECLARE VARIABLE CUR VARCHAR(40);
DECLARE VARIABLE NMD INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE PCH INTEGER;
BEGIN
  DELETE FROM A10ADV62D D
  WHERE D.NMR = :NMR_ AND D.FRM = 'rsv-1-6'
    AND NOT EXISTS (SELECT 1 FROM A10ADV62B R WHERE R.NMD = D.NMD);
  UPDATE A14R6B SET NMF = NULL, NZL = NULL
  WHERE NMR = :NMR_ AND (NMF IS NOT NULL OR NZL IS NOT NULL);
  PCH = PCH1_ - 1;
  PCH2 = NULL;
  NMD = NULL;
  CUR = NULL;
  N = 0;
  FOR SELECT NMB, NMP, SVE FROM A14R6B
      WHERE NMR = :NMR_
      ORDER BY SVE DESC, NMP, FM, IM, OT, INS, NMB
      INTO :NMB, :NMP, :SVE
  DO BEGIN
    GRP = NMP || '|' || COALESCE(SVE, '');
    IF (NMD IS NULL OR GRP IS DISTINCT FROM CUR OR N >= 200) THEN
    BEGIN
      PCH = PCH + 1;
      IF (PCH > 99999) THEN
        EXCEPTION E_A10ADV62D_PCH;
      NMD = GEN_ID(NMR_ID, 1);
      CUR = GRP;
      N = 0;
      INSERT INTO A10ADV62D (NMD, NMR, NMP, SVE, PCH, FRM)
      VALUES (:NMD, :NMR_, :NMP, COALESCE(:SVE, ''), :PCH, 'rsv-1-6');
      PCH2 = PCH;
    END
    N = N + 1;
    UPDATE A14R6B SET NMF = :NMD, NZL = :N + 1 WHERE NMB = :NMB;
  END

  EXECUTE PROCEDURE A14R6_PACK_SUMS(:NMR_);
END^

SET TERM ; ^
