/* The list position of special working conditions takes its 20 characters in the
   book it is chosen from ("Льготные условия стажа") as in the records it is copied
   to: the book and its card held 14, so a position the records load and send whole
   could never be typed. */

ALTER TABLE V_P11 ALTER COLUMN P11A TYPE VARCHAR(20);

SET TERM ^ ;

CREATE OR ALTER PROCEDURE V_P11_SEL (STS_ VARCHAR(1))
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

CREATE OR ALTER PROCEDURE V_P11_REF (NMR_ INTEGER)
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

SET TERM ; ^
