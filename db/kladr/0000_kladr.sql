/* The state address classifier as the address card reads it.
   KLADR: regions, districts, cities and settlements. COD has 11 characters:
   region (2), district (3), city (3), settlement (3); a level left empty is
   "000". STREET: streets, COD the settlement's 11 characters and the
   street's 4. IND is the postal index (6). */
CREATE TABLE KLADR (
  COD  VARCHAR(11) NOT NULL,
  NAM  VARCHAR(51) DEFAULT '',
  IND  VARCHAR(6)  DEFAULT '',
  CONSTRAINT PK_KLADR PRIMARY KEY (COD)
);

CREATE TABLE STREET (
  COD  VARCHAR(15) NOT NULL,
  NAM  VARCHAR(51) DEFAULT '',
  IND  VARCHAR(6)  DEFAULT '',
  CONSTRAINT PK_STREET PRIMARY KEY (COD)
);

CREATE INDEX KLADR_NAM ON KLADR COMPUTED BY (UPPER(NAM));
CREATE INDEX STREET_NAM ON STREET COMPUTED BY (UPPER(NAM));

SET TERM ^ ;

/* The entries one level below a parent: COD_ the parent's code (a prefix),
   COD2_ the pattern of the children's codes (the parent's code, one "_" for
   each character of the child level and "0" for the levels below), COD3_ the
   parent's own full code, which is left out. For one object: COD2_ its code
   and COD3_ an empty text. */
CREATE PROCEDURE KLADR_SEL (COD_ VARCHAR(11), COD2_ VARCHAR(11), COD3_ VARCHAR(11))
RETURNS (
  COD  VARCHAR(11),
  NAM  VARCHAR(51),
  IND  VARCHAR(6))
AS
BEGIN
  FOR SELECT COD, NAM, IND
      FROM KLADR
      WHERE COD STARTING WITH :COD_
        AND COD LIKE :COD2_
        AND COD <> COALESCE(:COD3_, '')
      ORDER BY NAM, COD
      INTO :COD, :NAM, :IND
  DO
    SUSPEND;
END^

/* COD_ of 11 characters: the streets of that settlement; of 15: that street. */
CREATE PROCEDURE STREET_SEL (COD_ VARCHAR(15))
RETURNS (
  COD  VARCHAR(15),
  NAM  VARCHAR(51),
  IND  VARCHAR(6))
AS
BEGIN
  FOR SELECT COD, NAM, IND
      FROM STREET
      WHERE COD STARTING WITH :COD_
        AND CHAR_LENGTH(:COD_) IN (11, 15)
      ORDER BY NAM, COD
      INTO :COD, :NAM, :IND
  DO
    SUSPEND;
END^

SET TERM ; ^
