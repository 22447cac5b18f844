/* The lists the report's windows show: its sections, the subsections of one
   Appendix 1 row, and Section 3 by employee. */

SET TERM ^ ;

/* The section list of a report: "1", one "1P01" row per payer tariff (by code,
   with the tariff row's NMA and TAR), "1P02" to "1P10", "2", "2P01", "3". */
CREATE PROCEDURE A17RSV_DOC (NMR_ INTEGER)
RETURNS (
  NMR  INTEGER,
  NMA  INTEGER,
  RAZ  VARCHAR(4),
  TAR  VARCHAR(2))
AS
DECLARE VARIABLE I INTEGER;
BEGIN
  NMR = NMR_;
  NMA = NULL;
  TAR = '';
  RAZ = '1';
  SUSPEND;
  FOR SELECT NMA, TAR FROM A17RSVA WHERE NMR = :NMR_ ORDER BY TAR, NMA
      INTO :NMA, :TAR
  DO BEGIN
    RAZ = '1P01';
    SUSPEND;
  END
  NMA = NULL;
  TAR = '';
  I = 2;
  WHILE (I <= 10) DO
  BEGIN
    RAZ = '1P' || LPAD(CAST(I AS VARCHAR(2)), 2, '0');
    SUSPEND;
    I = I + 1;
  END
  RAZ = '2';
  SUSPEND;
  RAZ = '2P01';
  SUSPEND;
  RAZ = '3';
  SUSPEND;
END^

/* The subsections of one Appendix 1 row: 1.1, 1.2, 1.3.1, 1.3.2, 1.4 with the
   row's tariff and the basis codes of the subsection rows; NMP numbers them. */
CREATE PROCEDURE A17RSVA_DOC (NMA_ INTEGER)
RETURNS (
  NMA   INTEGER,
  NMP   INTEGER,
  RAZ   VARCHAR(3),
  TAR   VARCHAR(2),
  OSN1  VARCHAR(1),
  OSN2  VARCHAR(1),
  OSN3  VARCHAR(1))
AS
BEGIN
  NMA = NMA_;
  SELECT TAR FROM A17RSVA WHERE NMA = :NMA_ INTO :TAR;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  OSN1 = ''; OSN2 = ''; OSN3 = '';
  NMP = 1; RAZ = '11'; SUSPEND;
  NMP = 2; RAZ = '12'; SUSPEND;
  SELECT FIRST 1 COALESCE(OSN, '') FROM A17RSVA1 WHERE NMA = :NMA_ ORDER BY NM1 INTO :OSN1;
  NMP = 3; RAZ = '131'; SUSPEND;
  OSN1 = '';
  SELECT FIRST 1 COALESCE(OSN1, ''), COALESCE(OSN2, ''), COALESCE(OSN3, '')
    FROM A17RSVA2 WHERE NMA = :NMA_ ORDER BY NM2 INTO :OSN1, :OSN2, :OSN3;
  NMP = 4; RAZ = '132'; SUSPEND;
  OSN1 = ''; OSN2 = ''; OSN3 = '';
  SELECT FIRST 1 COALESCE(OSN, '') FROM A17RSVA3 WHERE NMA = :NMA_ ORDER BY NM3 INTO :OSN1;
  NMP = 5; RAZ = '14'; SUSPEND;
END^

/* Section 3 by employee: every employee in use (STS not "#") and every
   employee who is a person of the report, by name. Identity columns come from
   the employee book (the person's own copy where the book has none). For a
   person: the row's NM3, NMR, OPS, OMS, OSS, NPP and the three-month totals
   over all the person's 3.2.1 rows and over all the 3.2.2 rows, each with the
   first code (by code); NM3 is null for an employee outside the report. */
CREATE PROCEDURE A17RSVR3_DOC_SEL (NMR_ INTEGER)
RETURNS (
  NM3   INTEGER,
  NMR   INTEGER,
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  DR    DATE,
  MG    VARCHAR(1),
  GRA   VARCHAR(3),
  KUDL  VARCHAR(2),
  NUDL  VARCHAR(25),
  DUDL  DATE,
  VUDL  VARCHAR(60),
  INN   VARCHAR(12),
  NST   VARCHAR(14),
  OPS   VARCHAR(1),
  OMS   VARCHAR(1),
  OSS   VARCHAR(1),
  NPP   INTEGER,
  KAT   VARCHAR(4),
  VPK   NUMERIC(15,2),
  OPK   NUMERIC(15,2),
  GPK   NUMERIC(15,2),
  SVK   NUMERIC(15,2),
  TAR   VARCHAR(2),
  DPK   NUMERIC(15,2),
  DVK   NUMERIC(15,2))
AS
BEGIN
  FOR SELECT R.NM3, CAST(:NMR_ AS INTEGER), P.INS, COALESCE(P.FM, R.FM), COALESCE(P.IM, R.IM),
             COALESCE(P.OT, R.OT), COALESCE(P.DR, R.DR), COALESCE(P.MG, R.MG),
             COALESCE(P.GRA, R.GRA), COALESCE(P.KUDL, R.KUDL), COALESCE(P.NUDL, R.NUDL),
             COALESCE(P.DUDL, R.DUDL), COALESCE(P.VUDL, R.VUDL), COALESCE(P.INN, R.INN),
             COALESCE(P.NST, R.NST), R.OPS, R.OMS, R.OSS, R.NPP,
             SA.KAT, SA.VPK, SA.OPK, SA.GPK, SA.SVK, SB.TAR, SB.DPK, SB.DVK
      FROM PASPO P
      LEFT JOIN A17RSVR3 R ON R.NMR = :NMR_ AND R.INS = P.INS
      LEFT JOIN (SELECT A.NM3, MIN(A.KAT) AS KAT,
                        SUM(A.VP1 + A.VP2 + A.VP3) AS VPK, SUM(A.OP1 + A.OP2 + A.OP3) AS OPK,
                        SUM(A.GP1 + A.GP2 + A.GP3) AS GPK, SUM(A.SV1 + A.SV2 + A.SV3) AS SVK
                 FROM A17RSVR3 X JOIN A17RSVR3A A ON A.NM3 = X.NM3
                 WHERE X.NMR = :NMR_
                 GROUP BY A.NM3) SA ON SA.NM3 = R.NM3
      LEFT JOIN (SELECT B.NM3, MIN(B.TAR) AS TAR,
                        SUM(B.DP1 + B.DP2 + B.DP3) AS DPK, SUM(B.DV1 + B.DV2 + B.DV3) AS DVK
                 FROM A17RSVR3 X JOIN A17RSVR3B B ON B.NM3 = X.NM3
                 WHERE X.NMR = :NMR_
                 GROUP BY B.NM3) SB ON SB.NM3 = R.NM3
      WHERE R.NM3 IS NOT NULL OR COALESCE(P.STS, '') <> '#'
      ORDER BY 4, 5, 6, R.NM3, P.INS
      INTO :NM3, :NMR, :INS, :FM, :IM, :OT, :DR, :MG, :GRA, :KUDL, :NUDL,
           :DUDL, :VUDL, :INN, :NST, :OPS, :OMS, :OSS, :NPP,
           :KAT, :VPK, :OPK, :GPK, :SVK, :TAR, :DPK, :DVK
  DO SUSPEND;
END^

/* One employee of that list (the list's rows are keyed by employee: an employee
   outside the report has no NM3). */
CREATE PROCEDURE A17RSVR3_DOC_REF (NMR_ INTEGER, INS_ INTEGER)
RETURNS (
  NM3   INTEGER,
  NMR   INTEGER,
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  DR    DATE,
  MG    VARCHAR(1),
  GRA   VARCHAR(3),
  KUDL  VARCHAR(2),
  NUDL  VARCHAR(25),
  DUDL  DATE,
  VUDL  VARCHAR(60),
  INN   VARCHAR(12),
  NST   VARCHAR(14),
  OPS   VARCHAR(1),
  OMS   VARCHAR(1),
  OSS   VARCHAR(1),
  NPP   INTEGER,
  KAT   VARCHAR(4),
  VPK   NUMERIC(15,2),
  OPK   NUMERIC(15,2),
  GPK   NUMERIC(15,2),
  SVK   NUMERIC(15,2),
  TAR   VARCHAR(2),
  DPK   NUMERIC(15,2),
  DVK   NUMERIC(15,2))
AS
BEGIN
  FOR SELECT R.NM3, CAST(:NMR_ AS INTEGER), P.INS, COALESCE(P.FM, R.FM), COALESCE(P.IM, R.IM),
             COALESCE(P.OT, R.OT), COALESCE(P.DR, R.DR), COALESCE(P.MG, R.MG),
             COALESCE(P.GRA, R.GRA), COALESCE(P.KUDL, R.KUDL), COALESCE(P.NUDL, R.NUDL),
             COALESCE(P.DUDL, R.DUDL), COALESCE(P.VUDL, R.VUDL), COALESCE(P.INN, R.INN),
             COALESCE(P.NST, R.NST), R.OPS, R.OMS, R.OSS, R.NPP,
             SA.KAT, SA.VPK, SA.OPK, SA.GPK, SA.SVK, SB.TAR, SB.DPK, SB.DVK
      FROM PASPO P
      LEFT JOIN A17RSVR3 R ON R.NMR = :NMR_ AND R.INS = P.INS
      LEFT JOIN (SELECT A.NM3, MIN(A.KAT) AS KAT,
                        SUM(A.VP1 + A.VP2 + A.VP3) AS VPK, SUM(A.OP1 + A.OP2 + A.OP3) AS OPK,
                        SUM(A.GP1 + A.GP2 + A.GP3) AS GPK, SUM(A.SV1 + A.SV2 + A.SV3) AS SVK
                 FROM A17RSVR3 X JOIN A17RSVR3A A ON A.NM3 = X.NM3
                 WHERE X.NMR = :NMR_ AND X.INS = :INS_
                 GROUP BY A.NM3) SA ON SA.NM3 = R.NM3
      LEFT JOIN (SELECT B.NM3, MIN(B.TAR) AS TAR,
                        SUM(B.DP1 + B.DP2 + B.DP3) AS DPK, SUM(B.DV1 + B.DV2 + B.DV3) AS DVK
                 FROM A17RSVR3 X JOIN A17RSVR3B B ON B.NM3 = X.NM3
                 WHERE X.NMR = :NMR_ AND X.INS = :INS_
                 GROUP BY B.NM3) SB ON SB.NM3 = R.NM3
      WHERE P.INS = :INS_
      INTO :NM3, :NMR, :INS, :FM, :IM, :OT, :DR, :MG, :GRA, :KUDL, :NUDL,
           :DUDL, :VUDL, :INN, :NST, :OPS, :OMS, :OSS, :NPP,
           :KAT, :VPK, :OPK, :GPK, :SVK, :TAR, :DPK, :DVK
  DO SUSPEND;
END^

SET TERM ; ^
