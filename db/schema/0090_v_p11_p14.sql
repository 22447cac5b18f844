/* Combinations of special working conditions kept by the user: P11 ground
   and P11A list position of special conditions, P12 counting of the record
   with its unit P12V ("d" months/days, "m" hours/minutes), P13 ground for an
   early pension with its unit P13V. STS "#" switches a row off. */
CREATE TABLE V_P11 (
  NMR   INTEGER NOT NULL,
  NAM   VARCHAR(30) DEFAULT '',
  P11   VARCHAR(6)  DEFAULT '',
  P11A  VARCHAR(20) DEFAULT '',
  P12   VARCHAR(7)  DEFAULT '',
  P12V  VARCHAR(1)  DEFAULT '',
  P13   VARCHAR(8)  DEFAULT '',
  P13V  VARCHAR(1)  DEFAULT '',
  STS   VARCHAR(1)  DEFAULT '',
  CONSTRAINT PK_V_P11 PRIMARY KEY (NMR),
  CONSTRAINT UNQ$V_P11 UNIQUE (NAM)
);

/* Territorial conditions kept by the user: code P14 and the regional
   coefficient P14A. STS "#" switches a row off. */
CREATE TABLE V_P14 (
  NMR   INTEGER NOT NULL,
  NAM   VARCHAR(30) DEFAULT '',
  P14   VARCHAR(9)  DEFAULT '',
  P14A  NUMERIC(5,2) DEFAULT 0,
  STS   VARCHAR(1)  DEFAULT '',
  CONSTRAINT PK_V_P14 PRIMARY KEY (NMR),
  CONSTRAINT UNQ$V_P14 UNIQUE (NAM)
);

SET TERM ^ ;

/* STS_ null: every row; empty text: the rows in use; any other mark: the
   rows carrying it. */
CREATE PROCEDURE V_P11_SEL (STS_ VARCHAR(1))
RETURNS (
  NMR   INTEGER,
  NAM   VARCHAR(30),
  P11   VARCHAR(6),
  P11A  VARCHAR(20),
  P12   VARCHAR(7),
  P12V  VARCHAR(1),
  P13   VARCHAR(8),
  P13V  VARCHAR(1),
  STS   VARCHAR(1))
AS
BEGIN
  FOR SELECT NMR, NAM, P11, P11A, P12, P12V, P13, P13V, STS
      FROM V_P11
      WHERE (:STS_ IS NULL)
         OR (:STS_ = '' AND COALESCE(STS, '') <> '#')
         OR (:STS_ <> '' AND STS = :STS_)
      ORDER BY NAM, NMR
      INTO :NMR, :NAM, :P11, :P11A, :P12, :P12V, :P13, :P13V, :STS
  DO
    SUSPEND;
END^

CREATE PROCEDURE V_P11_REF (NMR_ INTEGER)
RETURNS (
  NMR   INTEGER,
  NAM   VARCHAR(30),
  P11   VARCHAR(6),
  P11A  VARCHAR(20),
  P12   VARCHAR(7),
  P12V  VARCHAR(1),
  P13   VARCHAR(8),
  P13V  VARCHAR(1),
  STS   VARCHAR(1))
AS
BEGIN
  FOR SELECT NMR, NAM, P11, P11A, P12, P12V, P13, P13V, STS
      FROM V_P11
      WHERE NMR = :NMR_
      INTO :NMR, :NAM, :P11, :P11A, :P12, :P12V, :P13, :P13V, :STS
  DO
    SUSPEND;
END^

CREATE PROCEDURE V_P14_SEL (STS_ VARCHAR(1))
RETURNS (
  NMR   INTEGER,
  NAM   VARCHAR(30),
  P14   VARCHAR(9),
  P14A  NUMERIC(5,2),
  STS   VARCHAR(1))
AS
BEGIN
  FOR SELECT NMR, NAM, P14, P14A, STS
      FROM V_P14
      WHERE (:STS_ IS NULL)
         OR (:STS_ = '' AND COALESCE(STS, '') <> '#')
         OR (:STS_ <> '' AND STS = :STS_)
      ORDER BY NAM, NMR
      INTO :NMR, :NAM, :P14, :P14A, :STS
  DO
    SUSPEND;
END^

CREATE PROCEDURE V_P14_REF (NMR_ INTEGER)
RETURNS (
  NMR   INTEGER,
  NAM   VARCHAR(30),
  P14   VARCHAR(9),
  P14A  NUMERIC(5,2),
  STS   VARCHAR(1))
AS
BEGIN
  FOR SELECT NMR, NAM, P14, P14A, STS
      FROM V_P14
      WHERE NMR = :NMR_
      INTO :NMR, :NAM, :P14, :P14A, :STS
  DO
    SUSPEND;
END^

SET TERM ; ^

/* Starter rows; the user adds the organisation's own combinations. */
INSERT INTO V_P11 (NMR, NAM, P11, P11A, P12, P12V, P13, P13V)
VALUES (GEN_ID(NMR_ID, 1), 'Список № 1', '27-1', '', '', '', '', '');
INSERT INTO V_P11 (NMR, NAM, P11, P11A, P12, P12V, P13, P13V)
VALUES (GEN_ID(NMR_ID, 1), 'Список № 2', '27-2', '', '', '', '', '');
INSERT INTO V_P11 (NMR, NAM, P11, P11A, P12, P12V, P13, P13V)
VALUES (GEN_ID(NMR_ID, 1), 'Педагогическая деятельность', '', '', '', '', '27-ПД', 'd');
INSERT INTO V_P11 (NMR, NAM, P11, P11A, P12, P12V, P13, P13V)
VALUES (GEN_ID(NMR_ID, 1), 'Медицинская деятельность', '', '', '', '', '27-ГД', 'd');

/* The shipped rows give the codes without a coefficient: the packs of personal
   records take none above 1.00, and a regional wage coefficient such as 1.5 is the
   user's to enter where a file takes it. */
INSERT INTO V_P14 (NMR, NAM, P14, P14A)
VALUES (GEN_ID(NMR_ID, 1), 'Районы Крайнего Севера', 'РКС', 0);
INSERT INTO V_P14 (NMR, NAM, P14, P14A)
VALUES (GEN_ID(NMR_ID, 1), 'Приравненные к РКС местности', 'МКС', 0);
