/* Employees. INS is the key; SPN the number of the person's income
   certificate, unique when given (several persons may have none). */
CREATE SEQUENCE PASPO_SPN;

CREATE EXCEPTION E_PASPO_SPN_FULL
  'Новому работнику не дать номер справки 2-НДФЛ: все номера от 1 до 32767 заняты';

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
   generator, skipping numbers the user has already given to somebody. A
   generator that has run past the numbers a certificate can carry (1 to
   32767) gives the first free one instead and goes on after it; the search
   starts where the last one of this transaction ended, so that a load adding
   many persons reads the numbers once. No number free: the new employee is
   refused with E_PASPO_SPN_FULL. */
CREATE PROCEDURE PASPO_NXT_SPN
RETURNS (SPN_NXT SMALLINT)
AS
DECLARE VARIABLE N BIGINT;
DECLARE VARIABLE S BIGINT;
BEGIN
  N = GEN_ID(PASPO_SPN, 1);
  WHILE (N BETWEEN 1 AND 32767 AND EXISTS (SELECT 1 FROM PASPO WHERE SPN = :N)) DO
    N = GEN_ID(PASPO_SPN, 1);
  IF (N NOT BETWEEN 1 AND 32767) THEN
  BEGIN
    N = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'PASPO_SPN_FREE') AS BIGINT), 1);
    FOR SELECT SPN FROM PASPO WHERE SPN >= :N ORDER BY SPN INTO :S DO
    BEGIN
      IF (S > N) THEN
        LEAVE;
      N = S + 1;
    END
    IF (N > 32767) THEN
      EXCEPTION E_PASPO_SPN_FULL;
    RDB$SET_CONTEXT('USER_TRANSACTION', 'PASPO_SPN_FREE', N + 1);
    S = GEN_ID(PASPO_SPN, N - GEN_ID(PASPO_SPN, 0));
  END
  SPN_NXT = N;
END^

/* The numbers a refused command drew give back: the generator returns to
   SPN_, its value before the command, or to the highest number given since
   by others, whichever is higher. Never forward. */
CREATE PROCEDURE PASPO_SPN_BACK (SPN_ BIGINT)
AS
DECLARE VARIABLE H BIGINT;
BEGIN
  SELECT MAX(SPN) FROM PASPO WHERE SPN > :SPN_ INTO :H;
  IF (H IS NULL OR H < SPN_) THEN
    H = SPN_;
  IF (GEN_ID(PASPO_SPN, 0) > H) THEN
    H = GEN_ID(PASPO_SPN, H - GEN_ID(PASPO_SPN, 0));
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
