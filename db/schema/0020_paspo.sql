/* Employees. INS is the key; SPN the number of the person's income
   certificate, unique when given (several persons may have none). */
CREATE SEQUENCE PASPO_SPN;

CREATE TABLE PASPO (
  INS    INTEGER NOT NULL,
  FM     D_FIO       DEFAULT '',
  IM     D_FIO       DEFAULT '',
  OT     D_FIO       DEFAULT '',
  DR     DATE,
  MG     VARCHAR(1)   DEFAULT '',
  GRA    VARCHAR(3)   DEFAULT '',
  KUDL   VARCHAR(2)   DEFAULT '',
  NUDL   VARCHAR(25)  DEFAULT '',
  DUDL   DATE,
  VUDL   VARCHAR(60)  DEFAULT '',
  ADR_R  VARCHAR(240) DEFAULT '',
  ADR_P  VARCHAR(240) DEFAULT '',
  ADR_F  VARCHAR(240) DEFAULT '',
  KODIN  VARCHAR(3)   DEFAULT '',
  ADRIN  VARCHAR(150) DEFAULT '',
  INN    VARCHAR(12)  DEFAULT '',
  SPN    SMALLINT,
  NST    VARCHAR(14)  DEFAULT '',
  STS    VARCHAR(1)   DEFAULT '',
  CONSTRAINT PK_PASPO PRIMARY KEY (INS),
  CONSTRAINT UNQ$PASPO UNIQUE (SPN)
);

CREATE INDEX PASPO_FIO ON PASPO (FM, IM, OT);

SET TERM ^ ;

/* Key of a new employee: drawn from the common key generator, so it is
   never handed out twice, also to concurrent sessions. */
CREATE PROCEDURE PASPO_NXT_INS
RETURNS (INS_NXT INTEGER)
AS
BEGIN
  INS_NXT = GEN_ID(NMR_ID, 1);
END^

/* Certificate number of a new employee: the next value of its own
   generator, skipping numbers the user has already given to somebody. */
CREATE PROCEDURE PASPO_NXT_SPN
RETURNS (SPN_NXT SMALLINT)
AS
DECLARE VARIABLE N BIGINT;
BEGIN
  N = GEN_ID(PASPO_SPN, 1);
  WHILE (EXISTS (SELECT 1 FROM PASPO WHERE SPN = :N)) DO
    N = GEN_ID(PASPO_SPN, 1);
  SPN_NXT = N;
END^

/* STS_ null: every employee; empty text: those in use (not "#");
   any other mark: the employees carrying that mark. */
CREATE PROCEDURE PASPO_SEL (STS_ VARCHAR(1))
RETURNS (
  INS    INTEGER,
  FM     VARCHAR(40),
  IM     VARCHAR(40),
  OT     VARCHAR(40),
  DR     DATE,
  MG     VARCHAR(1),
  GRA    VARCHAR(3),
  KUDL   VARCHAR(2),
  NUDL   VARCHAR(25),
  DUDL   DATE,
  VUDL   VARCHAR(60),
  ADR_R  VARCHAR(240),
  ADR_P  VARCHAR(240),
  ADR_F  VARCHAR(240),
  KODIN  VARCHAR(3),
  ADRIN  VARCHAR(150),
  INN    VARCHAR(12),
  SPN    SMALLINT,
  NST    VARCHAR(14),
  STS    VARCHAR(1))
AS
BEGIN
  FOR SELECT INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, DUDL, VUDL,
             ADR_R, ADR_P, ADR_F, KODIN, ADRIN, INN, SPN, NST, STS
      FROM PASPO
      WHERE (:STS_ IS NULL)
         OR (:STS_ = '' AND COALESCE(STS, '') <> '#')
         OR (:STS_ <> '' AND STS = :STS_)
      ORDER BY FM, IM, OT, INS
      INTO :INS, :FM, :IM, :OT, :DR, :MG, :GRA, :KUDL, :NUDL, :DUDL, :VUDL,
           :ADR_R, :ADR_P, :ADR_F, :KODIN, :ADRIN, :INN, :SPN, :NST, :STS
  DO
    SUSPEND;
END^

CREATE PROCEDURE PASPO_REF (INS_ INTEGER)
RETURNS (
  INS    INTEGER,
  FM     VARCHAR(40),
  IM     VARCHAR(40),
  OT     VARCHAR(40),
  DR     DATE,
  MG     VARCHAR(1),
  GRA    VARCHAR(3),
  KUDL   VARCHAR(2),
  NUDL   VARCHAR(25),
  DUDL   DATE,
  VUDL   VARCHAR(60),
  ADR_R  VARCHAR(240),
  ADR_P  VARCHAR(240),
  ADR_F  VARCHAR(240),
  KODIN  VARCHAR(3),
  ADRIN  VARCHAR(150),
  INN    VARCHAR(12),
  SPN    SMALLINT,
  NST    VARCHAR(14),
  STS    VARCHAR(1))
AS
BEGIN
  FOR SELECT INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, DUDL, VUDL,
             ADR_R, ADR_P, ADR_F, KODIN, ADRIN, INN, SPN, NST, STS
      FROM PASPO
      WHERE INS = :INS_
      INTO :INS, :FM, :IM, :OT, :DR, :MG, :GRA, :KUDL, :NUDL, :DUDL, :VUDL,
           :ADR_R, :ADR_P, :ADR_F, :KODIN, :ADRIN, :INN, :SPN, :NST, :STS
  DO
    SUSPEND;
END^

SET TERM ; ^
