/* SZV-M: the monthly list of insured persons sent to the Pension Fund.
   ASZVM is the register (one row per report), A16SZVM the report's own row with
   the employer's details as they stood when the report was made, A16SZVMA the
   persons of the report. All keys come from NMR_ID; the report row and the
   persons go with their register row (ON DELETE CASCADE). */

CREATE TABLE ASZVM (
  NMR   INTEGER NOT NULL,
  DAT   DATE,
  GOD   VARCHAR(4)  DEFAULT '',
  PER   VARCHAR(2)  DEFAULT '',
  SVE   VARCHAR(1)  DEFAULT '',
  STS   VARCHAR(1)  DEFAULT '',
  STR   VARCHAR(1)  DEFAULT '',
  PRM   VARCHAR(60) DEFAULT '',
  FNM1  VARCHAR(3)  DEFAULT '',
  FNM2  VARCHAR(36) DEFAULT '',
  GUID  VARCHAR(36) DEFAULT '',
  TIM   TIMESTAMP,
  CONSTRAINT PK_ASZVM PRIMARY KEY (NMR),
  /* Two reports of the same kind for the same month made on the same day are
     one report entered twice. */
  CONSTRAINT UNQ$ASZVM UNIQUE (DAT, GOD, PER, SVE)
);

CREATE TABLE A16SZVM (
  NMR   INTEGER NOT NULL,
  LIC   VARCHAR(2)   DEFAULT '',
  ORG   VARCHAR(120) DEFAULT '',
  FML   VARCHAR(40)  DEFAULT '',
  IML   VARCHAR(40)  DEFAULT '',
  OTL   VARCHAR(40)  DEFAULT '',
  INN   VARCHAR(12)  DEFAULT '',
  KPP   VARCHAR(9)   DEFAULT '',
  RPFR  VARCHAR(14)  DEFAULT '',
  OPFR  VARCHAR(6)   DEFAULT '',
  RDLG  VARCHAR(25)  DEFAULT '',
  RFIO  VARCHAR(25)  DEFAULT '',
  DATP  INTEGER      DEFAULT 1,
  CONSTRAINT PK_A16SZVM PRIMARY KEY (NMR),
  CONSTRAINT FK_A16SZVM_ASZVM FOREIGN KEY (NMR) REFERENCES ASZVM (NMR)
    ON DELETE CASCADE
);

/* The names, SNILS and taxpayer number of a person are read from the employee
   book when listing; the person row keeps its own copy only as a fallback. */
CREATE TABLE A16SZVMA (
  NMA   INTEGER NOT NULL,
  NMR   INTEGER NOT NULL,
  INS   INTEGER NOT NULL,
  FM    D_FIO      DEFAULT '',
  IM    D_FIO      DEFAULT '',
  OT    D_FIO      DEFAULT '',
  NST   VARCHAR(14) DEFAULT '',
  INN   VARCHAR(12) DEFAULT '',
  NPP   INTEGER     DEFAULT 0,
  CONSTRAINT PK_A16SZVMA PRIMARY KEY (NMA),
  CONSTRAINT FK_A16SZVMA_ASZVM FOREIGN KEY (NMR) REFERENCES ASZVM (NMR)
    ON DELETE CASCADE,
  /* The person's names and SNILS are read from the employee book: an employee
     listed in a report cannot be deleted from it, or the report would keep a
     nameless person that its window no longer shows or lets remove. */
  CONSTRAINT FK_A16SZVMA_PASPO FOREIGN KEY (INS) REFERENCES PASPO (INS),
  /* An employee is listed at most once in a report. */
  CONSTRAINT UNQ$A16SZVMA UNIQUE (NMR, INS)
);

SET TERM ^ ;

/* Register rows ordered by date ("DAT") or by year and month ("NMP"). */
CREATE PROCEDURE ASZVM_SEL (IND_ VARCHAR(3))
RETURNS (
  NMR   INTEGER,
  DAT   DATE,
  GOD   VARCHAR(4),
  PER   VARCHAR(2),
  SVE   VARCHAR(1),
  STS   VARCHAR(1),
  STR   VARCHAR(1),
  PRM   VARCHAR(60),
  FNM1  VARCHAR(3),
  FNM2  VARCHAR(36),
  GUID  VARCHAR(36),
  TIM   TIMESTAMP)
AS
BEGIN
  IF (IND_ = 'NMP') THEN
    FOR SELECT NMR, DAT, GOD, PER, SVE, STS, STR, PRM, FNM1, FNM2, GUID, TIM
        FROM ASZVM
        ORDER BY GOD, PER, DAT, NMR
        INTO :NMR, :DAT, :GOD, :PER, :SVE, :STS, :STR, :PRM, :FNM1, :FNM2, :GUID, :TIM
    DO SUSPEND;
  ELSE
    FOR SELECT NMR, DAT, GOD, PER, SVE, STS, STR, PRM, FNM1, FNM2, GUID, TIM
        FROM ASZVM
        ORDER BY DAT, NMR
        INTO :NMR, :DAT, :GOD, :PER, :SVE, :STS, :STR, :PRM, :FNM1, :FNM2, :GUID, :TIM
    DO SUSPEND;
END^

CREATE PROCEDURE ASZVM_REF (NMR_ INTEGER)
RETURNS (
  NMR   INTEGER,
  DAT   DATE,
  GOD   VARCHAR(4),
  PER   VARCHAR(2),
  SVE   VARCHAR(1),
  STS   VARCHAR(1),
  STR   VARCHAR(1),
  PRM   VARCHAR(60),
  FNM1  VARCHAR(3),
  FNM2  VARCHAR(36),
  GUID  VARCHAR(36),
  TIM   TIMESTAMP)
AS
BEGIN
  FOR SELECT NMR, DAT, GOD, PER, SVE, STS, STR, PRM, FNM1, FNM2, GUID, TIM
      FROM ASZVM
      WHERE NMR = :NMR_
      INTO :NMR, :DAT, :GOD, :PER, :SVE, :STS, :STR, :PRM, :FNM1, :FNM2, :GUID, :TIM
  DO SUSPEND;
END^

CREATE PROCEDURE A16SZVM_REF (NMR_ INTEGER)
RETURNS (
  NMR   INTEGER,
  LIC   VARCHAR(2),
  ORG   VARCHAR(120),
  FML   VARCHAR(40),
  IML   VARCHAR(40),
  OTL   VARCHAR(40),
  INN   VARCHAR(12),
  KPP   VARCHAR(9),
  RPFR  VARCHAR(14),
  OPFR  VARCHAR(6),
  RDLG  VARCHAR(25),
  RFIO  VARCHAR(25),
  DATP  INTEGER)
AS
BEGIN
  FOR SELECT NMR, LIC, ORG, FML, IML, OTL, INN, KPP, RPFR, OPFR, RDLG, RFIO, DATP
      FROM A16SZVM
      WHERE NMR = :NMR_
      INTO :NMR, :LIC, :ORG, :FML, :IML, :OTL, :INN, :KPP, :RPFR, :OPFR, :RDLG, :RFIO, :DATP
  DO SUSPEND;
END^

/* Persons of a report, with the employee's current names, SNILS and taxpayer
   number; "FIO" orders by name, "NPP" by the number given at forming. The name
   order is the one A16SZVMA_NUM numbers by. */
CREATE PROCEDURE A16SZVMA_SEL (NMR_ INTEGER, IND_ VARCHAR(3))
RETURNS (
  NMA   INTEGER,
  NMR   INTEGER,
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  NST   VARCHAR(14),
  INN   VARCHAR(12),
  NPP   INTEGER)
AS
BEGIN
  IF (IND_ = 'NPP') THEN
    FOR SELECT A.NMA, A.NMR, A.INS,
               COALESCE(P.FM, A.FM), COALESCE(P.IM, A.IM), COALESCE(P.OT, A.OT),
               COALESCE(P.NST, A.NST), COALESCE(P.INN, A.INN), A.NPP
        FROM A16SZVMA A LEFT JOIN PASPO P ON P.INS = A.INS
        WHERE A.NMR = :NMR_
        ORDER BY A.NPP, 4, 5, 6, A.NMA
        INTO :NMA, :NMR, :INS, :FM, :IM, :OT, :NST, :INN, :NPP
    DO SUSPEND;
  ELSE
    FOR SELECT A.NMA, A.NMR, A.INS,
               COALESCE(P.FM, A.FM), COALESCE(P.IM, A.IM), COALESCE(P.OT, A.OT),
               COALESCE(P.NST, A.NST), COALESCE(P.INN, A.INN), A.NPP
        FROM A16SZVMA A LEFT JOIN PASPO P ON P.INS = A.INS
        WHERE A.NMR = :NMR_
        ORDER BY 4, 5, 6, A.NMA
        INTO :NMA, :NMR, :INS, :FM, :IM, :OT, :NST, :INN, :NPP
    DO SUSPEND;
END^

CREATE PROCEDURE A16SZVMA_REF (NMA_ INTEGER)
RETURNS (
  NMA   INTEGER,
  NMR   INTEGER,
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  NST   VARCHAR(14),
  INN   VARCHAR(12),
  NPP   INTEGER)
AS
BEGIN
  FOR SELECT A.NMA, A.NMR, A.INS,
             COALESCE(P.FM, A.FM), COALESCE(P.IM, A.IM), COALESCE(P.OT, A.OT),
             COALESCE(P.NST, A.NST), COALESCE(P.INN, A.INN), A.NPP
      FROM A16SZVMA A LEFT JOIN PASPO P ON P.INS = A.INS
      WHERE A.NMA = :NMA_
      INTO :NMA, :NMR, :INS, :FM, :IM, :OT, :NST, :INN, :NPP
  DO SUSPEND;
END^

/* Numbers the persons of a report 1..n in name order (the order of
   A16SZVMA_SEL with "FIO"); one statement, so a report of many thousands of
   persons is numbered inside the caller's transaction in one round trip. A
   person whose number does not change is not rewritten; one that does is
   rewritten through the record's own key, read with it, which spares a primary
   key lookup per person. */
CREATE PROCEDURE A16SZVMA_NUM (NMR_ INTEGER)
RETURNS (CNT INTEGER)
AS
DECLARE VARIABLE K CHAR(8) CHARACTER SET OCTETS;
DECLARE VARIABLE NPP INTEGER;
BEGIN
  CNT = 0;
  FOR SELECT A.RDB$DB_KEY, A.NPP
      FROM A16SZVMA A LEFT JOIN PASPO P ON P.INS = A.INS
      WHERE A.NMR = :NMR_
      ORDER BY COALESCE(P.FM, A.FM), COALESCE(P.IM, A.IM), COALESCE(P.OT, A.OT), A.NMA
      INTO :K, :NPP
  DO BEGIN
    CNT = CNT + 1;
    IF (NPP IS DISTINCT FROM CNT) THEN
      UPDATE A16SZVMA SET NPP = :CNT WHERE RDB$DB_KEY = :K;
  END
  SUSPEND;
END^

/* The employees offered for a report: every employee not switched off in the
   employee book ("#"), and every employee who is already a person of the
   report; NMA and NPP are the person's, null for an employee not in it. */
CREATE PROCEDURE A16SZVM_DOC_SEL (NMR_ INTEGER, IND_ VARCHAR(3))
RETURNS (
  NMA   INTEGER,
  NMR   INTEGER,
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  DR    DATE,
  NST   VARCHAR(14),
  INN   VARCHAR(12),
  NPP   INTEGER)
AS
BEGIN
  NMR = NMR_;
  IF (IND_ = 'NPP') THEN
    FOR SELECT A.NMA, P.INS, P.FM, P.IM, P.OT, P.DR, P.NST, P.INN, A.NPP
        FROM PASPO P LEFT JOIN A16SZVMA A ON A.NMR = :NMR_ AND A.INS = P.INS
        WHERE A.NMA IS NOT NULL OR COALESCE(P.STS, '') <> '#'
        ORDER BY A.NPP NULLS LAST, P.FM, P.IM, P.OT, P.INS
        INTO :NMA, :INS, :FM, :IM, :OT, :DR, :NST, :INN, :NPP
    DO SUSPEND;
  ELSE
    FOR SELECT A.NMA, P.INS, P.FM, P.IM, P.OT, P.DR, P.NST, P.INN, A.NPP
        FROM PASPO P LEFT JOIN A16SZVMA A ON A.NMR = :NMR_ AND A.INS = P.INS
        WHERE A.NMA IS NOT NULL OR COALESCE(P.STS, '') <> '#'
        ORDER BY P.FM, P.IM, P.OT, P.INS
        INTO :NMA, :INS, :FM, :IM, :OT, :DR, :NST, :INN, :NPP
    DO SUSPEND;
END^

CREATE PROCEDURE A16SZVM_DOC_REF (NMR_ INTEGER, INS_ INTEGER)
RETURNS (
  NMA   INTEGER,
  NMR   INTEGER,
  INS   INTEGER,
  FM    VARCHAR(40),
  IM    VARCHAR(40),
  OT    VARCHAR(40),
  DR    DATE,
  NST   VARCHAR(14),
  INN   VARCHAR(12),
  NPP   INTEGER)
AS
BEGIN
  NMR = NMR_;
  FOR SELECT A.NMA, P.INS, P.FM, P.IM, P.OT, P.DR, P.NST, P.INN, A.NPP
      FROM PASPO P LEFT JOIN A16SZVMA A ON A.NMR = :NMR_ AND A.INS = P.INS
      WHERE P.INS = :INS_
      INTO :NMA, :INS, :FM, :IM, :OT, :DR, :NST, :INN, :NPP
  DO SUSPEND;
END^

SET TERM ; ^
