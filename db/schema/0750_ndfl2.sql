/* 2-NDFL: registers of the yearly income certificates sent to the tax office.
   ANDFL2 is the register (one row per register), A10NDFL2 its header (the tax
   agent and signer), A10NDFL2A the certificates (one per person and rate),
   A10NDFL2B the certificate lines: incomes with the deductions attached to them
   (DXV 'd', an attached deduction's NBB is its income's NMB) and the standard,
   social and property deductions (DXV 'v'). Everything below a register row goes
   with it (ON DELETE CASCADE), and an attached deduction goes with its income. */

CREATE EXCEPTION E_A10NDFL2_SPN_FULL
  'Справке 2-НДФЛ не дать номер: все номера от 1 до 32767 года, налогового агента и ОКТМО заняты';

CREATE TABLE ANDFL2 (
  NMR    INTEGER NOT NULL,
  DAT    DATE,
  DOK    SMALLINT DEFAULT 0,
  NMP    INTEGER,
  KOR    SMALLINT DEFAULT 0,
  OKATO  VARCHAR(11) DEFAULT '',
  SPP    VARCHAR(1) DEFAULT '',
  STS    VARCHAR(1) DEFAULT '',
  STR    VARCHAR(1) DEFAULT '',
  PRM    VARCHAR(60) DEFAULT '',
  FNM1   VARCHAR(8) DEFAULT '',
  FNM2   VARCHAR(40) DEFAULT '',
  FNM3   VARCHAR(36) DEFAULT '',
  /* Where the register's certificate numbers were given: its year and territory code
     ("16|45383000") when it was formed or loaded. The numbers a register holds in the
     scope it stands in today were given and never change; a copy not formed yet, or a
     register moved to another territory since, holds none. */
  SPS    VARCHAR(16),
  CONSTRAINT PK_ANDFL2 PRIMARY KEY (NMR)
);

/* One row per year and territory code: forming a register, and loading one, update
   the row of its scope before they read what the scope holds, so that two users
   numbering registers of one year at the same moment take turns (the second waits
   for the first to commit, or is refused in words) and never give one number twice. */
CREATE TABLE A10NDFL2_LOCK (
  GOD    INTEGER NOT NULL,
  OKATO  VARCHAR(11) NOT NULL,
  CNT    INTEGER DEFAULT 0,
  CONSTRAINT PK_A10NDFL2_LOCK PRIMARY KEY (GOD, OKATO)
);

/* One register number per period: two cards numbering a register at once cannot
   both take the same next number. A loaded register carries number 0, which
   stands for "none" and repeats freely. */
CREATE UNIQUE INDEX UNQ$ANDFL2 ON ANDFL2 COMPUTED BY (IIF(DOK = 0, NULL, NMP * 1000 + DOK));

CREATE TABLE A10NDFL2 (
  NMR    INTEGER NOT NULL,
  IFNS1  VARCHAR(4) DEFAULT '',
  IFNS2  VARCHAR(4) DEFAULT '',
  GUID   VARCHAR(36) DEFAULT '',
  LIC    VARCHAR(2) DEFAULT '',
  ORG    VARCHAR(120) DEFAULT '',
  FML    VARCHAR(40) DEFAULT '',
  IML    VARCHAR(40) DEFAULT '',
  OTL    VARCHAR(40) DEFAULT '',
  INN    VARCHAR(12) DEFAULT '',
  KPP    VARCHAR(9) DEFAULT '',
  TLF    VARCHAR(15) DEFAULT '',
  OTV    VARCHAR(1) DEFAULT '',
  FMO    VARCHAR(40) DEFAULT '',
  IMO    VARCHAR(40) DEFAULT '',
  OTO    VARCHAR(40) DEFAULT '',
  ORGO   VARCHAR(120) DEFAULT '',
  UNAM   VARCHAR(60) DEFAULT '',
  DLGP   VARCHAR(25) DEFAULT '',
  FIOP   VARCHAR(25) DEFAULT '',
  CONSTRAINT PK_A10NDFL2 PRIMARY KEY (NMR),
  CONSTRAINT FK_A10NDFL2_ANDFL2 FOREIGN KEY (NMR) REFERENCES ANDFL2 (NMR) ON DELETE CASCADE
);

CREATE TABLE A10NDFL2A (
  NMA    INTEGER NOT NULL,
  NMR    INTEGER NOT NULL,
  INS    INTEGER NOT NULL,
  SPN    SMALLINT DEFAULT 0,
  STA    SMALLINT DEFAULT 0,
  FM     D_FIO      DEFAULT '',
  IM     D_FIO      DEFAULT '',
  OT     D_FIO      DEFAULT '',
  INN    VARCHAR(12) DEFAULT '',
  DR     DATE,
  GRA    VARCHAR(3) DEFAULT '',
  KUDL   VARCHAR(2) DEFAULT '',
  NUDL   VARCHAR(25) DEFAULT '',
  ADRRF  VARCHAR(240) DEFAULT '',
  KODIN  VARCHAR(3) DEFAULT '',
  ADRIN  VARCHAR(150) DEFAULT '',
  AVT1   VARCHAR(1) DEFAULT '',
  AVT2   VARCHAR(1) DEFAULT '',
  SDO    NUMERIC(15,2) DEFAULT 0,
  SNB    NUMERIC(15,2) DEFAULT 0,
  SNI    INTEGER DEFAULT 0,
  SNU    INTEGER DEFAULT 0,
  SNO    INTEGER DEFAULT 0,
  SNL    INTEGER DEFAULT 0,
  SNN    INTEGER DEFAULT 0,
  UDATA  DATE,
  UDOKU  VARCHAR(20) DEFAULT '',
  UIFNS  VARCHAR(4) DEFAULT '',
  CONSTRAINT PK_A10NDFL2A PRIMARY KEY (NMA),
  CONSTRAINT FK_A10NDFL2A_ANDFL2 FOREIGN KEY (NMR) REFERENCES ANDFL2 (NMR) ON DELETE CASCADE,
  /* An employee with certificates cannot be deleted from the book. */
  CONSTRAINT FK_A10NDFL2A_PASPO FOREIGN KEY (INS) REFERENCES PASPO (INS),
  /* One certificate per person and rate in a register: a repeated rate. */
  CONSTRAINT UNQ$A10NDFL2A UNIQUE (NMR, INS, STA)
);

CREATE INDEX A10NDFL2A_NMR_FIO ON A10NDFL2A (NMR, FM, IM, OT);

/* The holders of a certificate number, looked up when a register is numbered. */
CREATE INDEX A10NDFL2A_SPN ON A10NDFL2A (SPN);

CREATE TABLE A10NDFL2B (
  NMB    INTEGER NOT NULL,
  NMA    INTEGER NOT NULL,
  DXV    VARCHAR(1) DEFAULT '',
  NBB    INTEGER,
  MES    VARCHAR(2) DEFAULT '',
  KOD    VARCHAR(4) DEFAULT '',
  SMM    NUMERIC(15,2) DEFAULT 0,
  CONSTRAINT PK_A10NDFL2B PRIMARY KEY (NMB),
  CONSTRAINT FK_A10NDFL2B_A10NDFL2A FOREIGN KEY (NMA) REFERENCES A10NDFL2A (NMA) ON DELETE CASCADE,
  /* A deduction attached to an income goes with it: the totals then follow what
     remains, and no deduction is left pointing at nothing. */
  CONSTRAINT FK_A10NDFL2B_NBB FOREIGN KEY (NBB) REFERENCES A10NDFL2B (NMB) ON DELETE CASCADE
);

/* A repeated line: the same month and income code twice in a certificate, the same
   deduction code twice on one income, or twice in the deduction table. */
CREATE UNIQUE INDEX UNQ$ANDFL2B ON A10NDFL2B COMPUTED BY
  (NMA || '|' || DXV || '|' || COALESCE(NBB, 0) || '|' || MES || '|' || KOD);

SET TERM ^ ;

/* A new certificate that carries none of the person's details takes them from the
   employee book; a loaded certificate keeps the file's. */
CREATE TRIGGER A10NDFL2A_BI FOR A10NDFL2A ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (COALESCE(NEW.FM, '') = '' AND COALESCE(NEW.IM, '') = '' AND COALESCE(NEW.OT, '') = ''
      AND COALESCE(NEW.INN, '') = '' AND NEW.DR IS NULL AND COALESCE(NEW.GRA, '') = ''
      AND COALESCE(NEW.KUDL, '') = '' AND COALESCE(NEW.NUDL, '') = '' AND COALESCE(NEW.ADRRF, '') = ''
      AND COALESCE(NEW.KODIN, '') = '' AND COALESCE(NEW.ADRIN, '') = '') THEN
    SELECT FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADR_P, KODIN, ADRIN
      FROM PASPO WHERE INS = NEW.INS
      INTO NEW.FM, NEW.IM, NEW.OT, NEW.INN, NEW.DR, NEW.GRA, NEW.KUDL, NEW.NUDL, NEW.ADRRF, NEW.KODIN, NEW.ADRIN;
  IF (NEW.SPN IS NULL) THEN NEW.SPN = 0;
END^

/* Register rows with the year and months of their period (family "1"); "DAT"
   orders by date, "NMP" by period and register number; the key breaks ties. */
CREATE PROCEDURE ANDFL2_SEL (IND_ VARCHAR(3))
RETURNS (NMR INTEGER, DAT DATE, DOK SMALLINT, NMP INTEGER, KOR SMALLINT, OKATO VARCHAR(11),
  SPP VARCHAR(1), STS VARCHAR(1), STR VARCHAR(1), PRM VARCHAR(60), FNM1 VARCHAR(8),
  FNM2 VARCHAR(40), FNM3 VARCHAR(36), GOD VARCHAR(4), MS1 VARCHAR(2), MS2 VARCHAR(2), PER VARCHAR(2))
AS
BEGIN
  FOR SELECT A.NMR, A.DAT, A.DOK, A.NMP, A.KOR, A.OKATO, A.SPP, A.STS, A.STR, A.PRM, A.FNM1, A.FNM2, A.FNM3,
        COALESCE(V.GOD, ''), COALESCE(V.MS1, ''), COALESCE(V.MS2, ''), COALESCE(V.PER, '')
      FROM ANDFL2 A LEFT JOIN V_PER V ON V.NMP = A.NMP AND V.FON = '1'
      ORDER BY IIF(:IND_ = 'NMP', A.NMP, 0), IIF(:IND_ = 'NMP', A.DOK, 0), A.DAT, A.NMR
      INTO :NMR, :DAT, :DOK, :NMP, :KOR, :OKATO, :SPP, :STS, :STR, :PRM, :FNM1, :FNM2, :FNM3, :GOD, :MS1, :MS2, :PER
  DO SUSPEND;
END^

CREATE PROCEDURE ANDFL2_REF (NMR_ INTEGER)
RETURNS (NMR INTEGER, DAT DATE, DOK SMALLINT, NMP INTEGER, KOR SMALLINT, OKATO VARCHAR(11),
  SPP VARCHAR(1), STS VARCHAR(1), STR VARCHAR(1), PRM VARCHAR(60), FNM1 VARCHAR(8),
  FNM2 VARCHAR(40), FNM3 VARCHAR(36), GOD VARCHAR(4), MS1 VARCHAR(2), MS2 VARCHAR(2), PER VARCHAR(2))
AS
BEGIN
  FOR SELECT A.NMR, A.DAT, A.DOK, A.NMP, A.KOR, A.OKATO, A.SPP, A.STS, A.STR, A.PRM, A.FNM1, A.FNM2, A.FNM3,
        COALESCE(V.GOD, ''), COALESCE(V.MS1, ''), COALESCE(V.MS2, ''), COALESCE(V.PER, '')
      FROM ANDFL2 A LEFT JOIN V_PER V ON V.NMP = A.NMP AND V.FON = '1'
      WHERE A.NMR = :NMR_
      INTO :NMR, :DAT, :DOK, :NMP, :KOR, :OKATO, :SPP, :STS, :STR, :PRM, :FNM1, :FNM2, :FNM3, :GOD, :MS1, :MS2, :PER
  DO SUSPEND;
END^

CREATE PROCEDURE A10NDFL2_REF (NMR_ INTEGER)
RETURNS (NMR INTEGER, IFNS1 VARCHAR(4), IFNS2 VARCHAR(4), GUID VARCHAR(36), LIC VARCHAR(2),
  ORG VARCHAR(120), FML VARCHAR(40), IML VARCHAR(40), OTL VARCHAR(40), INN VARCHAR(12), KPP VARCHAR(9),
  TLF VARCHAR(15), OTV VARCHAR(1), FMO VARCHAR(40), IMO VARCHAR(40), OTO VARCHAR(40), ORGO VARCHAR(120),
  UNAM VARCHAR(60), DLGP VARCHAR(25), FIOP VARCHAR(25))
AS
BEGIN
  FOR SELECT NMR, IFNS1, IFNS2, GUID, LIC, ORG, FML, IML, OTL, INN, KPP, TLF, OTV, FMO, IMO, OTO, ORGO, UNAM, DLGP, FIOP
      FROM A10NDFL2 WHERE NMR = :NMR_
      INTO :NMR, :IFNS1, :IFNS2, :GUID, :LIC, :ORG, :FML, :IML, :OTL, :INN, :KPP, :TLF, :OTV, :FMO, :IMO, :OTO,
           :ORGO, :UNAM, :DLGP, :FIOP
  DO SUSPEND;
END^

/* Certificates of a register: of one person, or of every person when INS_ is
   null; by number, then name and rate. */
CREATE PROCEDURE A10NDFL2A_SEL (NMR_ INTEGER, INS_ INTEGER)
RETURNS (NMA INTEGER, NMR INTEGER, INS INTEGER, SPN SMALLINT, STA SMALLINT, FM VARCHAR(40), IM VARCHAR(40),
  OT VARCHAR(40), INN VARCHAR(12), DR DATE, GRA VARCHAR(3), KUDL VARCHAR(2), NUDL VARCHAR(25),
  ADRRF VARCHAR(240), KODIN VARCHAR(3), ADRIN VARCHAR(150), AVT1 VARCHAR(1), AVT2 VARCHAR(1),
  SDO NUMERIC(15,2), SNB NUMERIC(15,2), SNI INTEGER, SNU INTEGER, SNO INTEGER, SNL INTEGER, SNN INTEGER,
  UDATA DATE, UDOKU VARCHAR(20), UIFNS VARCHAR(4))
AS
BEGIN
  FOR SELECT NMA, NMR, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN, AVT1, AVT2,
        SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS
      FROM A10NDFL2A
      WHERE NMR = :NMR_ AND (:INS_ IS NULL OR INS = :INS_)
      ORDER BY SPN, FM, IM, OT, INS, STA, NMA
      INTO :NMA, :NMR, :INS, :SPN, :STA, :FM, :IM, :OT, :INN, :DR, :GRA, :KUDL, :NUDL, :ADRRF, :KODIN, :ADRIN,
           :AVT1, :AVT2, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN, :UDATA, :UDOKU, :UIFNS
  DO SUSPEND;
END^

CREATE PROCEDURE A10NDFL2A_REF (NMA_ INTEGER)
RETURNS (NMA INTEGER, NMR INTEGER, INS INTEGER, SPN SMALLINT, STA SMALLINT, FM VARCHAR(40), IM VARCHAR(40),
  OT VARCHAR(40), INN VARCHAR(12), DR DATE, GRA VARCHAR(3), KUDL VARCHAR(2), NUDL VARCHAR(25),
  ADRRF VARCHAR(240), KODIN VARCHAR(3), ADRIN VARCHAR(150), AVT1 VARCHAR(1), AVT2 VARCHAR(1),
  SDO NUMERIC(15,2), SNB NUMERIC(15,2), SNI INTEGER, SNU INTEGER, SNO INTEGER, SNL INTEGER, SNN INTEGER,
  UDATA DATE, UDOKU VARCHAR(20), UIFNS VARCHAR(4))
AS
BEGIN
  FOR SELECT NMA, NMR, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN, AVT1, AVT2,
        SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS
      FROM A10NDFL2A WHERE NMA = :NMA_
      INTO :NMA, :NMR, :INS, :SPN, :STA, :FM, :IM, :OT, :INN, :DR, :GRA, :KUDL, :NUDL, :ADRRF, :KODIN, :ADRIN,
           :AVT1, :AVT2, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN, :UDATA, :UDOKU, :UIFNS
  DO SUSPEND;
END^

/* The income table: incomes by month and code, each followed by its attached
   deductions. */
CREATE PROCEDURE A10NDFL2B_SEL (NMA_ INTEGER)
RETURNS (NMB INTEGER, NMA INTEGER, DXV VARCHAR(1), NBB INTEGER, MES VARCHAR(2), KOD VARCHAR(4), SMM NUMERIC(15,2))
AS
BEGIN
  FOR SELECT B.NMB, B.NMA, B.DXV, B.NBB, B.MES, B.KOD, B.SMM
      FROM A10NDFL2B B LEFT JOIN A10NDFL2B I ON I.NMB = B.NBB
      WHERE B.NMA = :NMA_ AND B.DXV = 'd'
      ORDER BY COALESCE(I.MES, B.MES), COALESCE(I.KOD, B.KOD), COALESCE(B.NBB, B.NMB),
               IIF(B.NBB IS NULL, 0, 1), B.KOD, B.NMB
      INTO :NMB, :NMA, :DXV, :NBB, :MES, :KOD, :SMM
  DO SUSPEND;
END^

/* The deduction table by code. */
CREATE PROCEDURE A10NDFL2C_SEL (NMA_ INTEGER)
RETURNS (NMB INTEGER, NMA INTEGER, DXV VARCHAR(1), NBB INTEGER, MES VARCHAR(2), KOD VARCHAR(4), SMM NUMERIC(15,2))
AS
BEGIN
  FOR SELECT NMB, NMA, DXV, NBB, MES, KOD, SMM FROM A10NDFL2B
      WHERE NMA = :NMA_ AND DXV = 'v' ORDER BY KOD, NMB
      INTO :NMB, :NMA, :DXV, :NBB, :MES, :KOD, :SMM
  DO SUSPEND;
END^

CREATE PROCEDURE A10NDFL2B_REF (NMB_ INTEGER)
RETURNS (NMB INTEGER, NMA INTEGER, DXV VARCHAR(1), NBB INTEGER, MES VARCHAR(2), KOD VARCHAR(4), SMM NUMERIC(15,2))
AS
BEGIN
  FOR SELECT NMB, NMA, DXV, NBB, MES, KOD, SMM FROM A10NDFL2B WHERE NMB = :NMB_
      INTO :NMB, :NMA, :DXV, :NBB, :MES, :KOD, :SMM
  DO SUSPEND;
END^

/* One person of a register window (see A10NDFL2_DOC_SEL). The person's details
   are the certificate's when there is one, else the employee book's. */
CREATE PROCEDURE A10NDFL2_DOC_ROW (NMR_ INTEGER, INS_ INTEGER)
RETURNS (FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40), DR DATE, GRA VARCHAR(3), KUDL VARCHAR(2),
  NUDL VARCHAR(25), ADRRF VARCHAR(240), KODIN VARCHAR(4), ADRIN VARCHAR(150), INN VARCHAR(12), SPN SMALLINT,
  NMA INTEGER, NMR INTEGER, KSP INTEGER, STA SMALLINT, SDO NUMERIC(18,2), SNB NUMERIC(18,2), SNI INTEGER,
  SNU INTEGER, SNO INTEGER, SNL INTEGER, SNN INTEGER)
AS
BEGIN
  NMR = NMR_;
  SELECT COUNT(*), COALESCE(SUM(SDO), 0), COALESCE(SUM(SNB), 0), COALESCE(SUM(SNI), 0), COALESCE(SUM(SNU), 0),
         COALESCE(SUM(SNO), 0), COALESCE(SUM(SNL), 0), COALESCE(SUM(SNN), 0)
    FROM A10NDFL2A WHERE NMR = :NMR_ AND INS = :INS_
    INTO :KSP, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN;
  IF (KSP > 0) THEN
    SELECT FIRST 1 NMA, SPN, STA, FM, IM, OT, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN, INN
      FROM A10NDFL2A WHERE NMR = :NMR_ AND INS = :INS_ ORDER BY STA, NMA
      INTO :NMA, :SPN, :STA, :FM, :IM, :OT, :DR, :GRA, :KUDL, :NUDL, :ADRRF, :KODIN, :ADRIN, :INN;
  ELSE
  BEGIN
    NMA = NULL; SPN = 0; STA = 0;
    SELECT FM, IM, OT, DR, GRA, KUDL, NUDL, ADR_P, KODIN, ADRIN, INN FROM PASPO WHERE INS = :INS_
      INTO :FM, :IM, :OT, :DR, :GRA, :KUDL, :NUDL, :ADRRF, :KODIN, :ADRIN, :INN;
  END
END^

/* The persons of a register window: every employee in use and every person with a
   certificate in the register. KSP counts the person's certificates (0: none); the
   certificate fields are those of the person's first certificate (by rate), the
   amounts the sum over all of them. "FIO" orders by the name shown (the first
   certificate's, else the employee book's), "SPN" by number, then by that name. */
CREATE PROCEDURE A10NDFL2_DOC_SEL (NMR_ INTEGER, IND_ VARCHAR(3))
RETURNS (INS INTEGER, FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40), DR DATE, GRA VARCHAR(3), KUDL VARCHAR(2),
  NUDL VARCHAR(25), ADRRF VARCHAR(240), KODIN VARCHAR(4), ADRIN VARCHAR(150), INN VARCHAR(12), SPN SMALLINT,
  NMA INTEGER, NMR INTEGER, KSP INTEGER, STA SMALLINT, SDO NUMERIC(18,2), SNB NUMERIC(18,2), SNI INTEGER,
  SNU INTEGER, SNO INTEGER, SNL INTEGER, SNN INTEGER)
AS
BEGIN
  FOR SELECT X.INS
      FROM (SELECT P.INS, P.FM, P.IM, P.OT,
                   (SELECT FIRST 1 A.NMA FROM A10NDFL2A A WHERE A.NMR = :NMR_ AND A.INS = P.INS
                    ORDER BY A.STA, A.NMA) AS SHOWN
            FROM PASPO P
            WHERE COALESCE(P.STS, '') <> '#'
               OR EXISTS (SELECT 1 FROM A10NDFL2A A WHERE A.NMR = :NMR_ AND A.INS = P.INS)) X
      LEFT JOIN A10NDFL2A C ON C.NMA = X.SHOWN
      ORDER BY IIF(:IND_ = 'SPN', COALESCE((SELECT MIN(A.SPN) FROM A10NDFL2A A WHERE A.NMR = :NMR_ AND A.INS = X.INS), 32767), 0),
               IIF(X.SHOWN IS NULL, X.FM, C.FM) COLLATE PXW_CYRL,
               IIF(X.SHOWN IS NULL, X.IM, C.IM) COLLATE PXW_CYRL,
               IIF(X.SHOWN IS NULL, X.OT, C.OT) COLLATE PXW_CYRL, X.INS
      INTO :INS
  DO
  BEGIN
    EXECUTE PROCEDURE A10NDFL2_DOC_ROW (:NMR_, :INS)
      RETURNING_VALUES :FM, :IM, :OT, :DR, :GRA, :KUDL, :NUDL, :ADRRF, :KODIN, :ADRIN, :INN, :SPN, :NMA, :NMR,
                       :KSP, :STA, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN;
    SUSPEND;
  END
END^

CREATE PROCEDURE A10NDFL2_DOC_REF (NMR_ INTEGER, INS_ INTEGER)
RETURNS (INS INTEGER, FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40), DR DATE, GRA VARCHAR(3), KUDL VARCHAR(2),
  NUDL VARCHAR(25), ADRRF VARCHAR(240), KODIN VARCHAR(4), ADRIN VARCHAR(150), INN VARCHAR(12), SPN SMALLINT,
  NMA INTEGER, NMR INTEGER, KSP INTEGER, STA SMALLINT, SDO NUMERIC(18,2), SNB NUMERIC(18,2), SNI INTEGER,
  SNU INTEGER, SNO INTEGER, SNL INTEGER, SNN INTEGER)
AS
BEGIN
  INS = INS_;
  EXECUTE PROCEDURE A10NDFL2_DOC_ROW (:NMR_, :INS_)
    RETURNING_VALUES :FM, :IM, :OT, :DR, :GRA, :KUDL, :NUDL, :ADRRF, :KODIN, :ADRIN, :INN, :SPN, :NMA, :NMR,
                     :KSP, :STA, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN;
  SUSPEND;
END^

/* The registers whose certificate numbers a register shares: those of its year, tax
   agent (INN, KPP) and territory code, of every sign and correction, formed or not,
   the register itself among them. A load keeps the agent its file names (INN and
   KPP, a branch's KPP included); a register loaded before it did has an empty agent,
   which counts as any agent of its year and territory. */
CREATE PROCEDURE A10NDFL2_YEAR (NMR_ INTEGER)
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

/* Takes the scope of register NMR_ (its year and territory code) for the caller's
   transaction: the row of A10NDFL2_LOCK updated, made first when missing. Another
   transaction that takes the same scope meanwhile meets the lock (a lock conflict,
   or a repeated key when both make the row) until this one ends. */
CREATE PROCEDURE A10NDFL2_SCOPE_LOCK (NMR_ INTEGER)
AS
DECLARE VARIABLE Y INTEGER;
DECLARE VARIABLE OKATO VARCHAR(11);
BEGIN
  SELECT COALESCE(NMP / 1000, 0), TRIM(COALESCE(OKATO, '')) FROM ANDFL2 WHERE NMR = :NMR_ INTO :Y, :OKATO;
  UPDATE OR INSERT INTO A10NDFL2_LOCK (GOD, OKATO, CNT) VALUES (:Y, :OKATO, 1) MATCHING (GOD, OKATO);
END^

/* A correction (KOR above 0) sends again, or cancels, certificates already sent,
   under their numbers. The registers it corrects are those of its year, tax agent
   and territory code (A10NDFL2_YEAR) and sign with a lower correction number that
   hold their numbers there (formed or loaded, SPS). Each certificate of correction
   NMR_ takes the number its person has in the latest of the program's own registers
   that holds the person, else in the latest received one (there the certificate at
   the same rate first): a received file that gave the person another number does
   not move the program's own correction. SPN is null for a person none of them
   holds. */
CREATE PROCEDURE A10NDFL2_KOR_SPN (NMR_ INTEGER)
RETURNS (NMA INTEGER, INS INTEGER, SPN SMALLINT)
AS
DECLARE VARIABLE STA SMALLINT;
DECLARE VARIABLE KOR SMALLINT;
DECLARE VARIABLE SPP VARCHAR(1);
DECLARE VARIABLE SPS VARCHAR(16);
BEGIN
  SELECT COALESCE(KOR, 0), TRIM(COALESCE(SPP, '')), (NMP / 1000) || '|' || TRIM(COALESCE(OKATO, ''))
    FROM ANDFL2 WHERE NMR = :NMR_ INTO :KOR, :SPP, :SPS;
  FOR SELECT NMA, INS, STA FROM A10NDFL2A WHERE NMR = :NMR_ ORDER BY NMA INTO :NMA, :INS, :STA DO
  BEGIN
    SPN = NULL;
    SELECT FIRST 1 X.SPN
      FROM A10NDFL2_YEAR(:NMR_) C JOIN ANDFL2 R ON R.NMR = C.NMR JOIN A10NDFL2A X ON X.NMR = C.NMR
      WHERE X.INS = :INS AND X.SPN > 0 AND C.NMR <> :NMR_ AND R.SPS = :SPS AND C.KOR < :KOR AND C.SPP = :SPP
      ORDER BY IIF(R.DOK > 0, 0, 1), C.KOR DESC, IIF(X.STA = :STA, 0, 1), C.DAT DESC, C.NMR DESC, X.SPN
      INTO :SPN;
    SUSPEND;
  END
END^

/* Forming: every person of the register gets the number of the person's
   certificate for the year, one number shared by the person's certificates of the
   register. A number names one person's certificate for the year, tax agent and
   territory code (A10NDFL2_YEAR: every sign and correction, formed or not, received
   ones too), and a number once given, by forming or by the load of a received file,
   never changes. So, under the scope's lock (A10NDFL2_SCOPE_LOCK), a person keeps
   the number this register gave the person when it holds its numbers (SPS: formed or
   loaded in the scope it stands in; a copy not formed yet and a register moved to
   another territory hold none and start again); else takes the number the program
   sent the person with in another of its registers of the scope and sign (a formed
   one first, the earliest); else the number a received register of the scope and
   sign gave the person, unless another person of the scope holds it; the rest, in
   name order, continue after the highest number of the scope. A correction carries
   the numbers of the certificates it corrects instead (A10NDFL2_KOR_SPN); a person
   none of them holds gets 0, no number (forming refuses such a correction before it
   numbers). The register then holds its numbers (SPS). Two persons may come out with
   one number only where numbers given before already collide (a received file, an
   earlier release): the program refuses to form such a register, naming both. */
CREATE PROCEDURE A10NDFL2_SPN (NMR_ INTEGER)
AS
DECLARE VARIABLE A INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE WRAPPED SMALLINT = 0;
DECLARE VARIABLE KOR SMALLINT;
DECLARE VARIABLE SPP VARCHAR(1);
DECLARE VARIABLE SPS VARCHAR(16);
DECLARE VARIABLE HELD SMALLINT;
BEGIN
  EXECUTE PROCEDURE A10NDFL2_SCOPE_LOCK (:NMR_);
  SELECT COALESCE(KOR, 0), TRIM(COALESCE(SPP, '')), (NMP / 1000) || '|' || TRIM(COALESCE(OKATO, '')),
         IIF(SPS = (NMP / 1000) || '|' || TRIM(COALESCE(OKATO, '')), 1, 0)
    FROM ANDFL2 WHERE NMR = :NMR_ INTO :KOR, :SPP, :SPS, :HELD;
  IF (KOR > 0) THEN
  BEGIN
    FOR SELECT NMA, COALESCE(SPN, 0) FROM A10NDFL2_KOR_SPN(:NMR_) INTO :A, :N DO
      UPDATE A10NDFL2A SET SPN = :N WHERE NMA = :A AND SPN IS DISTINCT FROM :N;
  END
  ELSE
  BEGIN
    /* Numbers not given in this scope are none. */
    IF (HELD = 0) THEN
      UPDATE A10NDFL2A SET SPN = 0 WHERE NMR = :NMR_ AND SPN IS DISTINCT FROM 0;
    FOR SELECT INS FROM A10NDFL2A WHERE NMR = :NMR_
        GROUP BY INS ORDER BY MIN(FM), MIN(IM), MIN(OT), INS
        INTO :I DO
    BEGIN
      /* The number this register gave the person, as it was sent. */
      N = NULL;
      SELECT MIN(SPN) FROM A10NDFL2A WHERE NMR = :NMR_ AND INS = :I AND SPN > 0 INTO :N;
      /* The number the program sent the person with in another of its registers. */
      IF (N IS NULL) THEN
        SELECT FIRST 1 X.SPN
          FROM A10NDFL2_YEAR(:NMR_) C JOIN ANDFL2 R ON R.NMR = C.NMR JOIN A10NDFL2A X ON X.NMR = C.NMR
          WHERE X.INS = :I AND X.SPN > 0 AND C.NMR <> :NMR_ AND C.SPP = :SPP AND R.SPS = :SPS AND R.DOK > 0
          ORDER BY IIF(C.STS = '*', 0, 1), C.KOR, C.DAT, C.NMR, X.SPN
          INTO :N;
      /* The number a received file gave the person, the person's alone. */
      IF (N IS NULL) THEN
        SELECT FIRST 1 X.SPN
          FROM A10NDFL2_YEAR(:NMR_) C JOIN ANDFL2 R ON R.NMR = C.NMR JOIN A10NDFL2A X ON X.NMR = C.NMR
          WHERE X.INS = :I AND X.SPN > 0 AND C.NMR <> :NMR_ AND C.SPP = :SPP AND R.SPS = :SPS AND R.DOK = 0
            AND NOT EXISTS (SELECT 1 FROM A10NDFL2_YEAR(:NMR_) C2 JOIN A10NDFL2A Y ON Y.NMR = C2.NMR
                            WHERE Y.SPN = X.SPN AND Y.INS <> :I)
          ORDER BY C.KOR, C.DAT, C.NMR, X.SPN
          INTO :N;
      N = COALESCE(N, 0);
      UPDATE A10NDFL2A SET SPN = :N WHERE NMR = :NMR_ AND INS = :I AND SPN IS DISTINCT FROM :N;
    END
    /* The persons new to the scope, after its highest number; past 32767 the first
       free numbers. */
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
  END
  UPDATE ANDFL2 SET SPS = :SPS WHERE NMR = :NMR_ AND SPS IS DISTINCT FROM :SPS;
END^

/* The numbers two persons hold in one scope (A10NDFL2_YEAR), among the registers
   that hold their numbers (formed or loaded, SPS): each pair of holders, the first
   in register NMR_ (the second anywhere in its scope, NMR_ itself included); with
   NMR_ null, every pair of every scope once. Such a number comes only from outside
   the program's numbering: a received file, or an earlier release that gave it
   twice. The load names those of a received file, forming refuses a register that
   would carry one number twice, and an update can list those of a database. */
CREATE PROCEDURE A10NDFL2_SPN_DUP (NMR_ INTEGER)
RETURNS (GOD INTEGER, OKATO VARCHAR(11), INN VARCHAR(12), KPP VARCHAR(9), SPN SMALLINT,
  NMR INTEGER, DOK SMALLINT, KOR SMALLINT, DAT DATE, INS INTEGER, FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40),
  NMR2 INTEGER, DOK2 SMALLINT, KOR2 SMALLINT, DAT2 DATE, INS2 INTEGER, FM2 VARCHAR(40), IM2 VARCHAR(40),
  OT2 VARCHAR(40))
AS
DECLARE VARIABLE SPS VARCHAR(16);
BEGIN
  FOR SELECT R.NMR, R.NMP / 1000 + 2000, TRIM(COALESCE(R.OKATO, '')), TRIM(COALESCE(H.INN, '')),
        TRIM(COALESCE(H.KPP, '')), COALESCE(R.DOK, 0), COALESCE(R.KOR, 0), R.DAT, R.SPS
      FROM ANDFL2 R LEFT JOIN A10NDFL2 H ON H.NMR = R.NMR
      WHERE (:NMR_ IS NULL OR R.NMR = :NMR_) AND R.SPS = (R.NMP / 1000) || '|' || TRIM(COALESCE(R.OKATO, ''))
      ORDER BY R.NMP, R.OKATO, R.DAT, R.NMR
      INTO :NMR, :GOD, :OKATO, :INN, :KPP, :DOK, :KOR, :DAT, :SPS
  DO
    FOR SELECT SPN, INS, MIN(FM), MIN(IM), MIN(OT) FROM A10NDFL2A WHERE NMR = :NMR AND SPN > 0
        GROUP BY SPN, INS ORDER BY SPN, INS
        INTO :SPN, :INS, :FM, :IM, :OT
    DO
      FOR SELECT C.NMR, COALESCE(R2.DOK, 0), C.KOR, C.DAT, Y.INS, MIN(Y.FM), MIN(Y.IM), MIN(Y.OT)
          FROM A10NDFL2_YEAR(:NMR) C JOIN ANDFL2 R2 ON R2.NMR = C.NMR JOIN A10NDFL2A Y ON Y.NMR = C.NMR
          WHERE Y.SPN = :SPN AND Y.INS <> :INS AND R2.SPS = :SPS
            AND (:NMR_ IS NOT NULL OR C.NMR > :NMR OR (C.NMR = :NMR AND Y.INS > :INS))
          GROUP BY C.NMR, R2.DOK, C.KOR, C.DAT, Y.INS
          ORDER BY C.DAT, C.NMR, Y.INS
          INTO :NMR2, :DOK2, :KOR2, :DAT2, :INS2, :FM2, :IM2, :OT2
      DO SUSPEND;
END^

/* A copy of every certificate of register SRC_ with its lines into register DST_,
   under new keys; each attached deduction follows its own income's copy. */
CREATE PROCEDURE A10NDFL2_CPY (SRC_ INTEGER, DST_ INTEGER)
AS
DECLARE VARIABLE OLDA INTEGER;
DECLARE VARIABLE NEWA INTEGER;
DECLARE VARIABLE OLDB INTEGER;
DECLARE VARIABLE NEWB INTEGER;
BEGIN
  FOR SELECT NMA FROM A10NDFL2A WHERE NMR = :SRC_ INTO :OLDA DO
  BEGIN
    NEWA = GEN_ID(NMR_ID, 1);
    INSERT INTO A10NDFL2A (NMA, NMR, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN,
        AVT1, AVT2, SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS)
      SELECT :NEWA, :DST_, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN,
        AVT1, AVT2, SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS
      FROM A10NDFL2A WHERE NMA = :OLDA;
    FOR SELECT NMB FROM A10NDFL2B WHERE NMA = :OLDA AND NBB IS NULL INTO :OLDB DO
    BEGIN
      NEWB = GEN_ID(NMR_ID, 1);
      INSERT INTO A10NDFL2B (NMB, NMA, DXV, NBB, MES, KOD, SMM)
        SELECT :NEWB, :NEWA, DXV, NULL, MES, KOD, SMM FROM A10NDFL2B WHERE NMB = :OLDB;
      INSERT INTO A10NDFL2B (NMB, NMA, DXV, NBB, MES, KOD, SMM)
        SELECT GEN_ID(NMR_ID, 1), :NEWA, DXV, :NEWB, MES, KOD, SMM FROM A10NDFL2B WHERE NBB = :OLDB;
    END
  END
END^

/* Printed certificate (the 2010 form): one certificate. */
CREATE PROCEDURE P_A10NDFL2A (NMA_ INTEGER)
RETURNS (NMA INTEGER, NMR INTEGER, INS INTEGER, SPN SMALLINT, STA SMALLINT, FM VARCHAR(40), IM VARCHAR(40),
  OT VARCHAR(40), INN VARCHAR(12), DR DATE, GRA VARCHAR(3), KUDL VARCHAR(2), NUDL VARCHAR(25),
  ADRRF VARCHAR(240), KODIN VARCHAR(4), ADRIN VARCHAR(150), AVT1 VARCHAR(1), AVT2 VARCHAR(1),
  SDO NUMERIC(15,2), SNB NUMERIC(15,2), SNI INTEGER, SNU INTEGER, SNO INTEGER, SNL INTEGER, SNN INTEGER,
  UDATA DATE, UDOKU VARCHAR(20), UIFNS VARCHAR(4))
AS
BEGIN
  FOR SELECT NMA, NMR, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN, AVT1, AVT2,
        SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS
      FROM A10NDFL2A WHERE NMA = :NMA_
      INTO :NMA, :NMR, :INS, :SPN, :STA, :FM, :IM, :OT, :INN, :DR, :GRA, :KUDL, :NUDL, :ADRRF, :KODIN, :ADRIN,
           :AVT1, :AVT2, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN, :UDATA, :UDOKU, :UIFNS
  DO SUSPEND;
END^

/* Printed certificates of one person in a register (forms from 2011). */
CREATE PROCEDURE P_A11NDFL2A (NMR_ INTEGER, INS_ INTEGER)
RETURNS (NMA INTEGER, NMR INTEGER, INS INTEGER, SPN SMALLINT, STA SMALLINT, FM VARCHAR(40), IM VARCHAR(40),
  OT VARCHAR(40), INN VARCHAR(12), DR DATE, GRA VARCHAR(3), KUDL VARCHAR(2), NUDL VARCHAR(25),
  ADRRF VARCHAR(240), KODIN VARCHAR(4), ADRIN VARCHAR(150), AVT1 VARCHAR(1), AVT2 VARCHAR(1),
  SDO NUMERIC(15,2), SNB NUMERIC(15,2), SNI INTEGER, SNU INTEGER, SNO INTEGER, SNL INTEGER, SNN INTEGER,
  UDATA DATE, UDOKU VARCHAR(20), UIFNS VARCHAR(4))
AS
BEGIN
  FOR SELECT NMA, NMR, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN, AVT1, AVT2,
        SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS
      FROM A10NDFL2A WHERE NMR = :NMR_ AND INS = :INS_ ORDER BY STA, NMA
      INTO :NMA, :NMR, :INS, :SPN, :STA, :FM, :IM, :OT, :INN, :DR, :GRA, :KUDL, :NUDL, :ADRRF, :KODIN, :ADRIN,
           :AVT1, :AVT2, :SDO, :SNB, :SNI, :SNU, :SNO, :SNL, :SNN, :UDATA, :UDOKU, :UIFNS
  DO SUSPEND;
END^

/* Incomes of a printed certificate, two per row (left column, then right),
   each with its first attached deduction. */
CREATE PROCEDURE P_A10NDFL2B (MAS_NMA INTEGER)
RETURNS (MES1 VARCHAR(2), DXD1 VARCHAR(4), SDX1 NUMERIC(15,2), VCH1 VARCHAR(3), SVC1 NUMERIC(15,2),
  MES2 VARCHAR(2), DXD2 VARCHAR(4), SDX2 NUMERIC(15,2), VCH2 VARCHAR(3), SVC2 NUMERIC(15,2))
AS
DECLARE VARIABLE M VARCHAR(2);
DECLARE VARIABLE K VARCHAR(4);
DECLARE VARIABLE S NUMERIC(15,2);
DECLARE VARIABLE V VARCHAR(3);
DECLARE VARIABLE SV NUMERIC(15,2);
DECLARE VARIABLE HALF INTEGER = 0;
BEGIN
  FOR SELECT I.MES, I.KOD, I.SMM,
        (SELECT FIRST 1 LEFT(D.KOD, 3) FROM A10NDFL2B D WHERE D.NBB = I.NMB ORDER BY D.NMB),
        (SELECT FIRST 1 D.SMM FROM A10NDFL2B D WHERE D.NBB = I.NMB ORDER BY D.NMB)
      FROM A10NDFL2B I WHERE I.NMA = :MAS_NMA AND I.DXV = 'd' AND I.NBB IS NULL
      ORDER BY I.MES, I.KOD, I.NMB
      INTO :M, :K, :S, :V, :SV
  DO
  BEGIN
    IF (HALF = 0) THEN
    BEGIN
      MES1 = M; DXD1 = K; SDX1 = S; VCH1 = COALESCE(V, ''); SVC1 = COALESCE(SV, 0);
      MES2 = ''; DXD2 = ''; SDX2 = NULL; VCH2 = ''; SVC2 = NULL;
      HALF = 1;
    END
    ELSE
    BEGIN
      MES2 = M; DXD2 = K; SDX2 = S; VCH2 = COALESCE(V, ''); SVC2 = COALESCE(SV, 0);
      HALF = 0;
      SUSPEND;
    END
  END
  IF (HALF = 1) THEN SUSPEND;
END^

CREATE PROCEDURE P_A10NDFL2C (MAS_NMA INTEGER)
RETURNS (VCH VARCHAR(3), SVC NUMERIC(15,2))
AS
BEGIN
  FOR SELECT LEFT(KOD, 3), SMM FROM A10NDFL2B WHERE NMA = :MAS_NMA AND DXV = 'v' ORDER BY KOD, NMB
      INTO :VCH, :SVC
  DO SUSPEND;
END^

/* The register list of the 2010 form: one row per certificate, by number. */
CREATE PROCEDURE P_A10NDFL2R (NMR_ INTEGER)
RETURNS (NMA INTEGER, SPN SMALLINT, STA SMALLINT, INS INTEGER, FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40),
  INN VARCHAR(12), DR DATE, SDO NUMERIC(15,2), SNB NUMERIC(15,2), SNI INTEGER, SNU INTEGER, SNO INTEGER,
  UDATA DATE, UDOKU VARCHAR(20), UIFNS VARCHAR(4))
AS
BEGIN
  FOR SELECT NMA, SPN, STA, INS, FM, IM, OT, INN, DR, SDO, SNB, SNI, SNU, SNO, UDATA, UDOKU, UIFNS
      FROM A10NDFL2A WHERE NMR = :NMR_ ORDER BY SPN, FM, IM, OT, STA, NMA
      INTO :NMA, :SPN, :STA, :INS, :FM, :IM, :OT, :INN, :DR, :SDO, :SNB, :SNI, :SNU, :SNO, :UDATA, :UDOKU, :UIFNS
  DO SUSPEND;
END^

/* The register list from 2011: one row per person with certificates, by number. */
CREATE PROCEDURE P_A11NDFL2R (NMR_ INTEGER)
RETURNS (INS INTEGER, SPN SMALLINT, FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40), DR DATE)
AS
BEGIN
  FOR SELECT INS, MIN(SPN), MIN(FM), MIN(IM), MIN(OT), MIN(DR) FROM A10NDFL2A WHERE NMR = :NMR_
      GROUP BY INS ORDER BY 2, 3, 4, 5, 1
      INTO :INS, :SPN, :FM, :IM, :OT, :DR
  DO SUSPEND;
END^

/* The statement by employees: one row per certificate in name order, PP counting. */
CREATE PROCEDURE P_A11NDFL2V (NMR_ INTEGER)
RETURNS (PP INTEGER, INS INTEGER, FM VARCHAR(40), IM VARCHAR(40), OT VARCHAR(40), STA SMALLINT,
  SDO NUMERIC(15,2), SNI INTEGER, SNU INTEGER, SNO INTEGER)
AS
BEGIN
  PP = 0;
  FOR SELECT INS, FM, IM, OT, STA, SDO, SNI, SNU, SNO FROM A10NDFL2A WHERE NMR = :NMR_
      ORDER BY FM, IM, OT, INS, STA
      INTO :INS, :FM, :IM, :OT, :STA, :SDO, :SNI, :SNU, :SNO
  DO
  BEGIN
    PP = PP + 1;
    SUSPEND;
  END
END^

CREATE PROCEDURE P_A11NDFL2V_STA (NMR_ INTEGER)
RETURNS (STA SMALLINT, SDO NUMERIC(18,2), SNI INTEGER, SNU INTEGER, SNO INTEGER)
AS
BEGIN
  FOR SELECT STA, SUM(SDO), SUM(SNI), SUM(SNU), SUM(SNO) FROM A10NDFL2A WHERE NMR = :NMR_
      GROUP BY STA ORDER BY STA
      INTO :STA, :SDO, :SNI, :SNU, :SNO
  DO SUSPEND;
END^

SET TERM ; ^
