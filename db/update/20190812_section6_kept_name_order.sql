/* The section 6 person list of a period and of a pack (RSV-1 2014 and 2015) is in
   the order of the names it shows, each person row's own copy where it keeps one,
   no longer the employee book's, which a rename after forming may have moved
   elsewhere in the alphabet. */

SET TERM ^ ;

CREATE OR ALTER PROCEDURE A14R6A_DOC_SEL (NMR_ INTEGER, NMP_ INTEGER, NMF_ INTEGER)
RETURNS (
  INS      INTEGER,
  FM       VARCHAR(40),
  IM       VARCHAR(40),
  OT       VARCHAR(40),
  DR       DATE,
  ADR      VARCHAR(240),
  NST      VARCHAR(14),
  NMB      INTEGER,
  SVE      VARCHAR(1),
  DAT      DATE,
  NMF      INTEGER,
  NZL      INTEGER,
  STR      VARCHAR(1),
  EXT      VARCHAR(1),
  NMC      INTEGER,
  KAT      VARCHAR(4),
  VPK      NUMERIC(15,2),
  OPK      NUMERIC(15,2),
  GPK      NUMERIC(15,2),
  MXK      NUMERIC(15,2),
  SVN      NUMERIC(15,2),
  SVD      NUMERIC(15,2),
  SMN      NUMERIC(15,2),
  SMD      NUMERIC(15,2),
  NMD      INTEGER,
  KUT      VARCHAR(4),
  DAK      NUMERIC(15,2),
  DBK      NUMERIC(15,2),
  D1N      NUMERIC(15,2),
  D1D      NUMERIC(15,2),
  D2N      NUMERIC(15,2),
  D2D      NUMERIC(15,2),
  DAT1     DATE,
  DAT2     DATE,
  STG      VARCHAR(1))
AS
BEGIN
  /* In the order of the names the list shows: a person row's own copy where it
     keeps one, else the employee book's (a rename after forming moves nothing). */
  FOR SELECT P.INS, P.FM, P.IM, P.OT, P.DR, P.ADR_R, P.NST, R.NMB FROM PASPO P
      LEFT JOIN A14R6B R ON R.NMR = :NMR_ AND R.NMP = :NMP_ AND R.INS = P.INS
      WHERE (:NMF_ IS NULL AND (COALESCE(P.STS, '') <> '#' OR R.NMB IS NOT NULL))
         OR (:NMF_ IS NOT NULL AND EXISTS (SELECT 1 FROM A14R6B B WHERE B.NMR = :NMR_ AND B.NMF = :NMF_ AND B.INS = P.INS))
      ORDER BY IIF(R.NST <> '' OR R.FM <> '' OR R.IM <> '' OR R.OT <> '', R.FM, P.FM) COLLATE PXW_CYRL,
               IIF(R.NST <> '' OR R.FM <> '' OR R.IM <> '' OR R.OT <> '', R.IM, P.IM) COLLATE PXW_CYRL,
               IIF(R.NST <> '' OR R.FM <> '' OR R.IM <> '' OR R.OT <> '', R.OT, P.OT) COLLATE PXW_CYRL, P.INS
      INTO :INS, :FM, :IM, :OT, :DR, :ADR, :NST, :NMB
  DO
  BEGIN
    SVE = ''; DAT = NULL; NMF = NULL; NZL = NULL; STR = ''; EXT = '';
    SELECT B.SVE, B.DAT, B.NMF, B.NZL, B.STR, B.EXT FROM A14R6B B
      WHERE B.NMB = :NMB
      INTO :SVE, :DAT, :NMF, :NZL, :STR, :EXT;
    /* A person row keeps the insurance number and name its pack carries: the
       list shows them, the employee book's only where it keeps none. */
    SELECT B.NST, B.FM, B.IM, B.OT FROM A14R6B B
      WHERE B.NMB = :NMB AND (B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> '')
      INTO :NST, :FM, :IM, :OT;
    NMC = NULL; KAT = ''; VPK = 0; OPK = 0; GPK = 0; MXK = 0; SVN = 0; SVD = 0; SMN = 0; SMD = 0;
    SELECT FIRST 1 C.NMC, C.KAT, C.VPM1 + C.VPM2 + C.VPM3, C.OPM1 + C.OPM2 + C.OPM3,
        C.GPM1 + C.GPM2 + C.GPM3, C.MXM1 + C.MXM2 + C.MXM3, C.SVN, C.SVD, C.SMN, C.SMD
      FROM A14R6C C WHERE C.NMB = :NMB ORDER BY C.NMC
      INTO :NMC, :KAT, :VPK, :OPK, :GPK, :MXK, :SVN, :SVD, :SMN, :SMD;
    NMD = NULL; KUT = ''; DAK = 0; DBK = 0; D1N = 0; D1D = 0; D2N = 0; D2D = 0;
    SELECT FIRST 1 D.NMD, D.KUT, D.DAM1 + D.DAM2 + D.DAM3, D.DBM1 + D.DBM2 + D.DBM3, D.D1N, D.D1D, D.D2N, D.D2D
      FROM A14R6D D WHERE D.NMB = :NMB ORDER BY D.NMD
      INTO :NMD, :KUT, :DAK, :DBK, :D1N, :D1D, :D2N, :D2D;
    SELECT MIN(E.DAT1), MAX(E.DAT2), CASE WHEN COUNT(*) > 1 THEN '*' ELSE '' END
      FROM A14R6E E WHERE E.NMB = :NMB AND E.NEE IS NULL INTO :DAT1, :DAT2, :STG;
    STG = COALESCE(STG, '');
    SUSPEND;
  END
END^

SET TERM ; ^
