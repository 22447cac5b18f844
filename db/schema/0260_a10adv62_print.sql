/* The pack lists of a formed ADV-6-2 report for its printed inventory:
   initial packs (P_A10ADV62_1), corrective and cancelling packs
   (P_A10ADV62_2), and the packs of each form (P_A10SZV62, P_A10SZV61,
   P_A13SZV64), each by number. PP numbers the rows 1, 2, ...; GOD and PER are
   the pack's own period (the corrected one). A corrective pack's OPS is the base
   its own file's inventory states. */

SET TERM ^ ;

CREATE PROCEDURE P_A10ADV62_1 (NMR_ INTEGER)
RETURNS (PP INTEGER, PCH INTEGER, KAT VARCHAR(4), KZL INTEGER, OPS NUMERIC(18,2),
         STN NUMERIC(18,2), STU NUMERIC(18,2), NKN NUMERIC(18,2), NKU NUMERIC(18,2))
AS
BEGIN
  PP = 0;
  FOR SELECT PCH, KAT, KZL, OPS, STN, STU, NKN, NKU FROM A10ADV62D
      WHERE NMR = :NMR_ AND SVE = '3' ORDER BY PCH
      INTO :PCH, :KAT, :KZL, :OPS, :STN, :STU, :NKN, :NKU
  DO BEGIN
    PP = PP + 1;
    SUSPEND;
  END
END^

CREATE PROCEDURE P_A10ADV62_2 (NMR_ INTEGER)
RETURNS (PP INTEGER, PCH INTEGER, KAT VARCHAR(4), KZL INTEGER,
         SDN NUMERIC(18,2), SDU NUMERIC(18,2), NDN NUMERIC(18,2), NDU NUMERIC(18,2),
         NMP INTEGER, GOD VARCHAR(4), MS1 VARCHAR(2), MS2 VARCHAR(2), PER VARCHAR(2),
         OPS NUMERIC(18,2))
AS
BEGIN
  PP = 0;
  FOR SELECT D.PCH, D.KAT, D.KZL, D.SDN, D.SDU, D.NDN, D.NDU, D.NMP, V.GOD, V.MS1, V.MS2, V.PER, D.OPS
      FROM A10ADV62D D LEFT JOIN V_PER V ON V.NMP = D.NMP
      WHERE D.NMR = :NMR_ AND D.SVE <> '3' ORDER BY D.PCH
      INTO :PCH, :KAT, :KZL, :SDN, :SDU, :NDN, :NDU, :NMP, :GOD, :MS1, :MS2, :PER, :OPS
  DO BEGIN
    PP = PP + 1;
    SUSPEND;
  END
END^

/* The packs of one form FRM_ ("szv-6-1", "szv-6-2", "szv-6-4"), with the period
   each pack's records belong to and the additional contributions of its records. */
CREATE PROCEDURE P_A10ADV62_FRM (NMR_ INTEGER, FRM_ VARCHAR(7))
RETURNS (PP INTEGER, NMD INTEGER, PCH INTEGER, KAT VARCHAR(4), NMP INTEGER, SVE VARCHAR(1),
         DGV VARCHAR(1), KZL INTEGER,
         STN NUMERIC(18,2), STU NUMERIC(18,2), NKN NUMERIC(18,2), NKU NUMERIC(18,2),
         SDN NUMERIC(18,2), SDU NUMERIC(18,2), NDN NUMERIC(18,2), NDU NUMERIC(18,2),
         VPL NUMERIC(18,2), OPS NUMERIC(18,2), OMX NUMERIC(18,2),
         GOD VARCHAR(4), MS1 VARCHAR(2), MS2 VARCHAR(2), PER VARCHAR(2))
AS
BEGIN
  PP = 0;
  FOR SELECT D.NMD, D.PCH, D.KAT, D.NMP, D.SVE, D.DGV, D.KZL, D.STN, D.STU, D.NKN, D.NKU,
             D.SDN, D.SDU, D.NDN, D.NDU, D.VPL, D.OPS, D.OMX, V.GOD, V.MS1, V.MS2, V.PER
      FROM A10ADV62D D LEFT JOIN V_PER V ON V.NMP = D.NMP
      WHERE D.NMR = :NMR_ AND D.FRM = :FRM_ ORDER BY D.PCH
      INTO :NMD, :PCH, :KAT, :NMP, :SVE, :DGV, :KZL, :STN, :STU, :NKN, :NKU,
           :SDN, :SDU, :NDN, :NDU, :VPL, :OPS, :OMX, :GOD, :MS1, :MS2, :PER
  DO BEGIN
    PP = PP + 1;
    SUSPEND;
  END
END^

SET TERM ; ^
