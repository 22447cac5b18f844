/* The printed list of corrective packs carries each pack's base for
   contributions, as the pack's own file states it in its inventory. */

SET TERM ^ ;
CREATE OR ALTER PROCEDURE P_A10ADV62_2 (NMR_ INTEGER)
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
SET TERM ; ^
