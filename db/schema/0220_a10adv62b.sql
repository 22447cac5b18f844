/* Individual records as the windows read them, and the rules that several
   lists share:

   - Kind of a record (A10ADV62B_KIND): "rsv-1-6" from 2014, "szv-6-4" in
     2013; before, "szv-6-2" (the register form, which carries one span of
     dates and no codes) when the record has at most one period of work, no
     "ДопСвед" row and no code, else "szv-6-1". LGT "*" when a period of work
     names special working conditions, a special calculation of seniority or
     an early-pension basis (P11, P12, P13).
   - What stands for an employee's category and contract in a period, seen
     from a report R (A10ADV62B_STAND): what the Fund has accepted is the
     latest record (by the register's date, then key) in a report other than R
     whose register row carries STR "*" and precedes R in the register; R's own
     record replaces it when asked for. A cancelling record leaves nothing
     standing.
   - Balance at the start of a period (A10ADV62B_BAL): over every earlier
     period of the employee's category and contract, accrued less paid of what
     stands there, R's own records counting before the accepted ones. */
/* The counts the kind of a record is made of, per record: its periods of
   work (KROW), those with a "ДопСвед" mark or a code (KCODE), those with
   special conditions (KLGT). */
CREATE VIEW A10ADV62C_CODES (NMB, KROW, KCODE, KLGT) AS
  SELECT NMB, COUNT(*),
         SUM(IIF(NCC IS NOT NULL OR COALESCE(P10, '') <> '' OR COALESCE(P11, '') <> ''
                 OR COALESCE(P11A, '') <> '' OR COALESCE(P12, '') <> ''
                 OR COALESCE(P13, '') <> '' OR COALESCE(P14, '') <> '', 1, 0)),
         SUM(IIF(COALESCE(P11, '') <> '' OR COALESCE(P12, '') <> ''
                 OR COALESCE(P13, '') <> '', 1, 0))
  FROM A10ADV62C GROUP BY NMB;

SET TERM ^ ;

/* The kind of a record of year GOD from its counts (nulls count 0). */
CREATE FUNCTION A10ADV62B_FRM (GOD VARCHAR(4), KROW INTEGER, KCODE INTEGER)
RETURNS VARCHAR(7)
AS
BEGIN
  IF (GOD >= '2014') THEN
    RETURN 'rsv-1-6';
  IF (GOD = '2013') THEN
    RETURN 'szv-6-4';
  IF (COALESCE(KROW, 0) <= 1 AND COALESCE(KCODE, 0) = 0) THEN
    RETURN 'szv-6-2';
  RETURN 'szv-6-1';
END^

/* A10ADV62B_KIND is selectable (one row) so that lists can join it. */
CREATE PROCEDURE A10ADV62B_KIND (NMB_ INTEGER)
RETURNS (FRM VARCHAR(7), LGT VARCHAR(1))
AS
DECLARE VARIABLE GOD VARCHAR(4);
DECLARE VARIABLE KROW INTEGER;
DECLARE VARIABLE KCODE INTEGER;
DECLARE VARIABLE KLGT INTEGER;
BEGIN
  GOD = NULL;
  SELECT V.GOD FROM A10ADV62B B LEFT JOIN V_PER V ON V.NMP = B.NMP
  WHERE B.NMB = :NMB_ INTO :GOD;
  KROW = 0; KCODE = 0; KLGT = 0;
  SELECT KROW, KCODE, KLGT FROM A10ADV62C_CODES WHERE NMB = :NMB_
  INTO :KROW, :KCODE, :KLGT;
  LGT = '';
  IF (COALESCE(KLGT, 0) > 0) THEN
    LGT = '*';
  FRM = A10ADV62B_FRM(GOD, KROW, KCODE);
  SUSPEND;
END^

/* NMB: the record that stands (null: none). OWN_ 1 takes R's own record
   first; OWN_ 0 only what the Fund has accepted before R; OWN_ 2 what was
   formed before R (STS "*": made here or received), accepted yet or not: the
   record a corrective record of R corrects, whose amounts it shows as "Ранее:
   начислено". */
CREATE PROCEDURE A10ADV62B_STAND (NMR_ INTEGER, NMP_ INTEGER, INS_ INTEGER,
                                  KAT_ VARCHAR(4), DGV_ VARCHAR(1), OWN_ SMALLINT)
RETURNS (NMB INTEGER)
AS
DECLARE VARIABLE D DATE;
DECLARE VARIABLE SVE VARCHAR(1);
BEGIN
  NMB = NULL;
  SVE = NULL;
  IF (OWN_ = 1) THEN
    SELECT NMB, SVE FROM A10ADV62B
    WHERE NMR = :NMR_ AND NMP = :NMP_ AND INS = :INS_ AND KAT = :KAT_ AND DGV = :DGV_
    INTO :NMB, :SVE;
  IF (NMB IS NULL) THEN
  BEGIN
    D = NULL;
    SELECT COALESCE(DAT, DATE '1900-01-01') FROM AVERTAN WHERE NMR = :NMR_ INTO :D;
    SELECT FIRST 1 B.NMB, B.SVE
    FROM A10ADV62B B JOIN AVERTAN A ON A.NMR = B.NMR
    WHERE B.INS = :INS_ AND B.NMP = :NMP_ AND B.KAT = :KAT_ AND B.DGV = :DGV_
      AND B.NMR <> :NMR_ AND IIF(:OWN_ = 2, A.STS, A.STR) = '*'
      AND (COALESCE(A.DAT, DATE '1900-01-01') < :D
           OR (COALESCE(A.DAT, DATE '1900-01-01') = :D AND A.NMR < :NMR_))
    ORDER BY COALESCE(A.DAT, DATE '1900-01-01') DESC, A.NMR DESC
    INTO :NMB, :SVE;
  END
  IF (SVE = '1') THEN
    NMB = NULL;
END^

CREATE PROCEDURE A10ADV62B_BAL (NMR_ INTEGER, NMP_ INTEGER, INS_ INTEGER,
                                KAT_ VARCHAR(4), DGV_ VARCHAR(1))
RETURNS (STS NUMERIC(18,2), NKS NUMERIC(18,2))
AS
DECLARE VARIABLE D DATE;
DECLARE VARIABLE P INTEGER;
DECLARE VARIABLE K INTEGER;
BEGIN
  STS = 0;
  NKS = 0;
  D = NULL;
  SELECT COALESCE(DAT, DATE '1900-01-01') FROM AVERTAN WHERE NMR = :NMR_ INTO :D;
  FOR SELECT DISTINCT B.NMP
      FROM A10ADV62B B JOIN AVERTAN A ON A.NMR = B.NMR
      WHERE B.INS = :INS_ AND B.KAT = :KAT_ AND B.DGV = :DGV_ AND B.NMP < :NMP_
        AND (B.NMR = :NMR_
             OR (A.STR = '*'
                 AND (COALESCE(A.DAT, DATE '1900-01-01') < :D
                      OR (COALESCE(A.DAT, DATE '1900-01-01') = :D AND A.NMR < :NMR_))))
      INTO :P
  DO BEGIN
    EXECUTE PROCEDURE A10ADV62B_STAND (:NMR_, :P, :INS_, :KAT_, :DGV_, 1) RETURNING_VALUES :K;
    IF (K IS NOT NULL) THEN
      SELECT :STS + COALESCE(STN, 0) - COALESCE(STU, 0), :NKS + COALESCE(NKN, 0) - COALESCE(NKU, 0)
      FROM A10ADV62B WHERE NMB = :K
      INTO :STS, :NKS;
  END
END^

/* One record with the employee's current names, SNILS and birth date from
   the employee book (the record's own copy only where the book has none),
   its period, the earlier record NMBI it corrects with its amounts (zero when
   none), the category's rates of the record's year, the balances at the
   start, the periods of work (KST main periods; DAT1, DAT2 the first start
   and the last end; STG "*" when they span several periods), the kind and
   the batch number. */
CREATE PROCEDURE A10ADV62B_REF (NMB_ INTEGER)
RETURNS (
  NMB   INTEGER,
  NMR   INTEGER,
  NMP   INTEGER,
  INS   INTEGER,
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  SVE   VARCHAR(1),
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
  AVT   VARCHAR(1),
  OPS   NUMERIC(15,2),
  STN   NUMERIC(15,2),
  STU   NUMERIC(15,2),
  NKN   NUMERIC(15,2),
  NKU   NUMERIC(15,2),
  SDN   NUMERIC(15,2),
  SDU   NUMERIC(15,2),
  NDN   NUMERIC(15,2),
  NDU   NUMERIC(15,2),
  DAT   DATE,
  NMD   INTEGER,
  NZL   INTEGER,
  NST   VARCHAR(14),
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  ADV   VARCHAR(1),
  ADR   VARCHAR(240),
  DR    DATE,
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  PER   VARCHAR(2),
  NMBI  INTEGER,
  STNI  NUMERIC(15,2),
  STUI  NUMERIC(15,2),
  NKNI  NUMERIC(15,2),
  NKUI  NUMERIC(15,2),
  S66   NUMERIC(5,2),
  S67   NUMERIC(5,2),
  N67   NUMERIC(5,2),
  SMX   NUMERIC(5,2),
  STS   NUMERIC(18,2),
  NKS   NUMERIC(18,2),
  KST   INTEGER,
  STG   VARCHAR(1),
  DAT1  DATE,
  DAT2  DATE,
  FRM   VARCHAR(7),
  LGT   VARCHAR(1),
  PCH   INTEGER)
AS
BEGIN
  FOR SELECT B.NMB, B.NMR, B.NMP, B.INS, B.KAT, B.DGV, B.SVE,
             B.VM1, B.PM1, B.MM1, B.DA1, B.DB1, B.VM2, B.PM2, B.MM2, B.DA2, B.DB2,
             B.VM3, B.PM3, B.MM3, B.DA3, B.DB3,
             B.AVT, B.OPS, B.STN, B.STU, B.NKN, B.NKU, B.SDN, B.SDU, B.NDN, B.NDU,
             B.DAT, B.NMD, B.NZL,
             IIF(B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> '', B.NST, COALESCE(P.NST, '')), IIF(B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> '', B.FM, COALESCE(P.FM, '')),
             IIF(B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> '', B.IM, COALESCE(P.IM, '')), IIF(B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> '', B.OT, COALESCE(P.OT, '')),
             B.ADV, B.ADR, P.DR, V.GOD, V.MS1, V.MS2, V.PER,
             COALESCE(K.S66, 0), COALESCE(K.S67, 0), COALESCE(K.N67, 0), COALESCE(K.SMX, 0),
             D.PCH
      FROM A10ADV62B B
      LEFT JOIN PASPO P ON P.INS = B.INS
      LEFT JOIN V_PER V ON V.NMP = B.NMP
      LEFT JOIN V_KAT K ON K.GOD = V.GOD AND K.KAT = B.KAT
      LEFT JOIN A10ADV62D D ON D.NMD = B.NMD
      WHERE B.NMB = :NMB_
      INTO :NMB, :NMR, :NMP, :INS, :KAT, :DGV, :SVE,
           :VM1, :PM1, :MM1, :DA1, :DB1, :VM2, :PM2, :MM2, :DA2, :DB2,
           :VM3, :PM3, :MM3, :DA3, :DB3,
           :AVT, :OPS, :STN, :STU, :NKN, :NKU, :SDN, :SDU, :NDN, :NDU,
           :DAT, :NMD, :NZL, :NST, :FM, :IM, :OT, :ADV, :ADR, :DR, :GOD, :MS1, :MS2, :PER,
           :S66, :S67, :N67, :SMX, :PCH
  DO BEGIN
    EXECUTE PROCEDURE A10ADV62B_STAND (:NMR, :NMP, :INS, :KAT, :DGV, 2) RETURNING_VALUES :NMBI;
    STNI = 0; STUI = 0; NKNI = 0; NKUI = 0;
    IF (NMBI IS NOT NULL) THEN
      SELECT COALESCE(STN, 0), COALESCE(STU, 0), COALESCE(NKN, 0), COALESCE(NKU, 0)
      FROM A10ADV62B WHERE NMB = :NMBI
      INTO :STNI, :STUI, :NKNI, :NKUI;
    EXECUTE PROCEDURE A10ADV62B_BAL (:NMR, :NMP, :INS, :KAT, :DGV) RETURNING_VALUES :STS, :NKS;
    SELECT COUNT(*), MIN(DAT1), MAX(DAT2) FROM A10ADV62C
    WHERE NMB = :NMB AND NCC IS NULL
    INTO :KST, :DAT1, :DAT2;
    STG = '';
    IF (KST > 1) THEN STG = '*';
    SELECT FRM, LGT FROM A10ADV62B_KIND(:NMB) INTO :FRM, :LGT;
    SUSPEND;
  END
END^

/* The records of a report; NMP_ or INS_ null takes every period or every
   employee. Period, then employee by the name the record shows (its own copy
   where it keeps one, else the employee book's), category and contract. */
CREATE PROCEDURE A10ADV62B_SEL (NMR_ INTEGER, NMP_ INTEGER, INS_ INTEGER)
RETURNS (
  NMB   INTEGER,
  NMR   INTEGER,
  NMP   INTEGER,
  INS   INTEGER,
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  SVE   VARCHAR(1),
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
  AVT   VARCHAR(1),
  OPS   NUMERIC(15,2),
  STN   NUMERIC(15,2),
  STU   NUMERIC(15,2),
  NKN   NUMERIC(15,2),
  NKU   NUMERIC(15,2),
  SDN   NUMERIC(15,2),
  SDU   NUMERIC(15,2),
  NDN   NUMERIC(15,2),
  NDU   NUMERIC(15,2),
  DAT   DATE,
  NMD   INTEGER,
  NZL   INTEGER,
  NST   VARCHAR(14),
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  ADV   VARCHAR(1),
  ADR   VARCHAR(240),
  DR    DATE,
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  PER   VARCHAR(2),
  NMBI  INTEGER,
  STNI  NUMERIC(15,2),
  STUI  NUMERIC(15,2),
  NKNI  NUMERIC(15,2),
  NKUI  NUMERIC(15,2),
  S66   NUMERIC(5,2),
  S67   NUMERIC(5,2),
  N67   NUMERIC(5,2),
  SMX   NUMERIC(5,2),
  STS   NUMERIC(18,2),
  NKS   NUMERIC(18,2),
  KST   INTEGER,
  STG   VARCHAR(1),
  DAT1  DATE,
  DAT2  DATE,
  FRM   VARCHAR(7),
  LGT   VARCHAR(1),
  PCH   INTEGER)
AS
DECLARE VARIABLE K INTEGER;
BEGIN
  FOR SELECT B.NMB
      FROM A10ADV62B B LEFT JOIN PASPO P ON P.INS = B.INS
      WHERE B.NMR = :NMR_
        AND (:NMP_ IS NULL OR B.NMP = :NMP_)
        AND (:INS_ IS NULL OR B.INS = :INS_)
      ORDER BY B.NMP,
               IIF((B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> ''), B.FM, COALESCE(P.FM, '')) COLLATE PXW_CYRL,
               IIF((B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> ''), B.IM, COALESCE(P.IM, '')) COLLATE PXW_CYRL,
               IIF((B.NST <> '' OR B.FM <> '' OR B.IM <> '' OR B.OT <> ''), B.OT, COALESCE(P.OT, '')) COLLATE PXW_CYRL,
               B.INS, B.KAT, B.DGV, B.NMB
      INTO :K
  DO
    FOR SELECT NMB, NMR, NMP, INS, KAT, DGV, SVE,
               VM1, PM1, MM1, DA1, DB1, VM2, PM2, MM2, DA2, DB2, VM3, PM3, MM3, DA3, DB3,
               AVT, OPS, STN, STU, NKN, NKU, SDN, SDU, NDN, NDU, DAT, NMD, NZL,
               NST, FM, IM, OT, ADV, ADR, DR, GOD, MS1, MS2, PER,
               NMBI, STNI, STUI, NKNI, NKUI, S66, S67, N67, SMX, STS, NKS,
               KST, STG, DAT1, DAT2, FRM, LGT, PCH
        FROM A10ADV62B_REF(:K)
        INTO :NMB, :NMR, :NMP, :INS, :KAT, :DGV, :SVE,
             :VM1, :PM1, :MM1, :DA1, :DB1, :VM2, :PM2, :MM2, :DA2, :DB2, :VM3, :PM3, :MM3, :DA3, :DB3,
             :AVT, :OPS, :STN, :STU, :NKN, :NKU, :SDN, :SDU, :NDN, :NDU, :DAT, :NMD, :NZL,
             :NST, :FM, :IM, :OT, :ADV, :ADR, :DR, :GOD, :MS1, :MS2, :PER,
             :NMBI, :STNI, :STUI, :NKNI, :NKUI, :S66, :S67, :N67, :SMX, :STS, :NKS,
             :KST, :STG, :DAT1, :DAT2, :FRM, :LGT, :PCH
    DO SUSPEND;
END^

SET TERM ; ^
