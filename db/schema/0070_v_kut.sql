/* Working-conditions classes for the additional tariffs by year: PP1 the
   additional rate for the jobs of item 1 ("пп.1"), PP2 for items 2-18
   ("пп.2-18"), in per cent. "---" stands for jobs without a special
   assessment of working conditions (the rates fixed by law); the classes of
   an assessment carry one rate for both groups. STS "#" switches a row off. */
CREATE TABLE V_KUT (
  NMR  INTEGER NOT NULL,
  GOD  VARCHAR(4) NOT NULL,
  KUT  VARCHAR(4) NOT NULL,
  STS  VARCHAR(1) DEFAULT '',
  PP1  NUMERIC(5,2) DEFAULT 0,
  PP2  NUMERIC(5,2) DEFAULT 0,
  CONSTRAINT PK_V_KUT PRIMARY KEY (NMR),
  CONSTRAINT UNQ$V_KUT UNIQUE (GOD, KUT)
);

SET TERM ^ ;

CREATE PROCEDURE V_KUT_SEL (GOD_ VARCHAR(4), STS_ VARCHAR(1))
RETURNS (
  NMR  INTEGER,
  GOD  VARCHAR(4),
  KUT  VARCHAR(4),
  STS  VARCHAR(1),
  PP1  NUMERIC(5,2),
  PP2  NUMERIC(5,2))
AS
BEGIN
  FOR SELECT NMR, GOD, KUT, STS, PP1, PP2
      FROM V_KUT
      WHERE GOD = :GOD_
        AND ((:STS_ IS NULL)
          OR (:STS_ = '' AND COALESCE(STS, '') <> '#')
          OR (:STS_ <> '' AND STS = :STS_))
      ORDER BY NMR
      INTO :NMR, :GOD, :KUT, :STS, :PP1, :PP2
  DO
    SUSPEND;
END^

CREATE PROCEDURE V_KUT_REF (NMR_ INTEGER)
RETURNS (
  NMR  INTEGER,
  GOD  VARCHAR(4),
  KUT  VARCHAR(4),
  STS  VARCHAR(1),
  PP1  NUMERIC(5,2),
  PP2  NUMERIC(5,2))
AS
BEGIN
  FOR SELECT NMR, GOD, KUT, STS, PP1, PP2
      FROM V_KUT
      WHERE NMR = :NMR_
      INTO :NMR, :GOD, :KUT, :STS, :PP1, :PP2
  DO
    SUSPEND;
END^

/* The book changes only the status mark of a row. */
CREATE PROCEDURE V_KUT_UPD (NMR_ INTEGER, STS_ VARCHAR(1))
AS
BEGIN
  UPDATE V_KUT SET STS = :STS_ WHERE NMR = :NMR_;
END^

CREATE PROCEDURE V_KUT_PUT (GOD VARCHAR(4), KUT VARCHAR(4),
  PP1 NUMERIC(5,2), PP2 NUMERIC(5,2))
AS
BEGIN
  INSERT INTO V_KUT (NMR, GOD, KUT, STS, PP1, PP2)
  VALUES (GEN_ID(NMR_ID, 1), :GOD, :KUT, '', :PP1, :PP2);
END^

SET TERM ; ^

/* Without an assessment: 2013 4 % and 2 %, 2014 6 % and 4 %, from 2015 9 % and 6 %.
   Classes of the special assessment (from 2014): dangerous 4 8 %, harmful 3.4 7 %,
   3.3 6 %, 3.2 4 %, 3.1 2 %. */
EXECUTE PROCEDURE V_KUT_PUT ('2013', '---', 4, 2);
EXECUTE PROCEDURE V_KUT_PUT ('2014', '---', 6, 4);
EXECUTE PROCEDURE V_KUT_PUT ('2014', 'О4', 8, 8);
EXECUTE PROCEDURE V_KUT_PUT ('2014', 'В3.4', 7, 7);
EXECUTE PROCEDURE V_KUT_PUT ('2014', 'В3.3', 6, 6);
EXECUTE PROCEDURE V_KUT_PUT ('2014', 'В3.2', 4, 4);
EXECUTE PROCEDURE V_KUT_PUT ('2014', 'В3.1', 2, 2);
EXECUTE PROCEDURE V_KUT_PUT ('2015', '---', 9, 6);
EXECUTE PROCEDURE V_KUT_PUT ('2015', 'О4', 8, 8);
EXECUTE PROCEDURE V_KUT_PUT ('2015', 'В3.4', 7, 7);
EXECUTE PROCEDURE V_KUT_PUT ('2015', 'В3.3', 6, 6);
EXECUTE PROCEDURE V_KUT_PUT ('2015', 'В3.2', 4, 4);
EXECUTE PROCEDURE V_KUT_PUT ('2015', 'В3.1', 2, 2);
EXECUTE PROCEDURE V_KUT_PUT ('2016', '---', 9, 6);
EXECUTE PROCEDURE V_KUT_PUT ('2016', 'О4', 8, 8);
EXECUTE PROCEDURE V_KUT_PUT ('2016', 'В3.4', 7, 7);
EXECUTE PROCEDURE V_KUT_PUT ('2016', 'В3.3', 6, 6);
EXECUTE PROCEDURE V_KUT_PUT ('2016', 'В3.2', 4, 4);
EXECUTE PROCEDURE V_KUT_PUT ('2016', 'В3.1', 2, 2);

/* 2017: the tax code keeps the rates of 2015-2016. */
EXECUTE PROCEDURE V_KUT_PUT ('2017', '---', 9, 6);
EXECUTE PROCEDURE V_KUT_PUT ('2017', 'О4', 8, 8);
EXECUTE PROCEDURE V_KUT_PUT ('2017', 'В3.4', 7, 7);
EXECUTE PROCEDURE V_KUT_PUT ('2017', 'В3.3', 6, 6);
EXECUTE PROCEDURE V_KUT_PUT ('2017', 'В3.2', 4, 4);
EXECUTE PROCEDURE V_KUT_PUT ('2017', 'В3.1', 2, 2);

COMMIT;
DROP PROCEDURE V_KUT_PUT;
