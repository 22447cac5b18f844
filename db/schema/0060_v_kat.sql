/* Categories of insured persons by year, rates in per cent: S66 the
   insurance part for persons born 1966 or earlier (from 2014: the pension
   rate up to the base limit), S67 and N67 the insurance and funded parts for
   persons born 1967 or later (up to 2013), SMX the rate above the base
   limit. STS "#" switches a row off. */
CREATE TABLE V_KAT (
  NMR  INTEGER NOT NULL,
  KAT  VARCHAR(4) NOT NULL,
  GOD  VARCHAR(4) NOT NULL,
  STS  VARCHAR(1) DEFAULT '',
  S66  NUMERIC(5,2) DEFAULT 0,
  S67  NUMERIC(5,2) DEFAULT 0,
  N67  NUMERIC(5,2) DEFAULT 0,
  SMX  NUMERIC(5,2) DEFAULT 0,
  CONSTRAINT PK_V_KAT PRIMARY KEY (NMR),
  CONSTRAINT UNQ$V_KAT UNIQUE (GOD, KAT)
);

SET TERM ^ ;

/* STS_ null: every row of the year; empty text: the rows in use;
   any other mark: the rows carrying it. Rows stand in the order of the
   list (the general category first). */
CREATE PROCEDURE V_KAT_SEL (GOD_ VARCHAR(4), STS_ VARCHAR(1))
RETURNS (
  NMR  INTEGER,
  KAT  VARCHAR(4),
  GOD  VARCHAR(4),
  STS  VARCHAR(1),
  S66  NUMERIC(5,2),
  S67  NUMERIC(5,2),
  N67  NUMERIC(5,2),
  SMX  NUMERIC(5,2))
AS
BEGIN
  FOR SELECT NMR, KAT, GOD, STS, S66, S67, N67, SMX
      FROM V_KAT
      WHERE GOD = :GOD_
        AND ((:STS_ IS NULL)
          OR (:STS_ = '' AND COALESCE(STS, '') <> '#')
          OR (:STS_ <> '' AND STS = :STS_))
      ORDER BY NMR
      INTO :NMR, :KAT, :GOD, :STS, :S66, :S67, :N67, :SMX
  DO
    SUSPEND;
END^

CREATE PROCEDURE V_KAT_REF (NMR_ INTEGER, GOD_ VARCHAR(4))
RETURNS (
  NMR  INTEGER,
  KAT  VARCHAR(4),
  GOD  VARCHAR(4),
  STS  VARCHAR(1),
  S66  NUMERIC(5,2),
  S67  NUMERIC(5,2),
  N67  NUMERIC(5,2),
  SMX  NUMERIC(5,2))
AS
BEGIN
  FOR SELECT NMR, KAT, GOD, STS, S66, S67, N67, SMX
      FROM V_KAT
      WHERE NMR = :NMR_ AND (:GOD_ IS NULL OR GOD = :GOD_)
      INTO :NMR, :KAT, :GOD, :STS, :S66, :S67, :N67, :SMX
  DO
    SUSPEND;
END^

/* The book changes only the status mark of a row. */
CREATE PROCEDURE V_KAT_UPD (NMR_ INTEGER, STS_ VARCHAR(1))
AS
BEGIN
  UPDATE V_KAT SET STS = :STS_ WHERE NMR = :NMR_;
END^

CREATE PROCEDURE V_KAT_PUT (GOD VARCHAR(4), KAT VARCHAR(4),
  S66 NUMERIC(5,2), S67 NUMERIC(5,2), N67 NUMERIC(5,2), SMX NUMERIC(5,2))
AS
BEGIN
  INSERT INTO V_KAT (NMR, KAT, GOD, STS, S66, S67, N67, SMX)
  VALUES (GEN_ID(NMR_ID, 1), :KAT, :GOD, '', :S66, :S67, :N67, :SMX);
END^

SET TERM ; ^

/* 2010: 20 % (14 + 6); agricultural producers 15.8 %, unified agricultural tax 10.3 %,
   simplified taxation 14 %. */
EXECUTE PROCEDURE V_KAT_PUT ('2010', 'НР', 20, 14, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2010', 'ВЖНР', 20, 14, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2010', 'СХ', 15.8, 9.8, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2010', 'ЕСХН', 10.3, 4.3, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2010', 'УСЕН', 14, 8, 6, 0);
/* 2011: 26 % (20 + 6); agricultural producers, unified agricultural tax and
   organisations of the disabled 16 %; simplified taxation in listed activities 18 %. */
EXECUTE PROCEDURE V_KAT_PUT ('2011', 'НР', 26, 20, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2011', 'ВЖНР', 26, 20, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2011', 'СХ', 16, 10, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2011', 'ЕСХН', 16, 10, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2011', 'ООИ', 16, 10, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2011', 'ПНЭД', 18, 12, 6, 0);
/* 2012: 22 % (16 + 6) and 10 % above the base; temporarily staying foreigners
   insurance part only; reduced rates of the preferential categories. */
EXECUTE PROCEDURE V_KAT_PUT ('2012', 'НР', 22, 16, 6, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2012', 'ВЖНР', 22, 16, 6, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2012', 'ВПНР', 22, 22, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2012', 'СХ', 16, 10, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2012', 'ЕСХН', 16, 10, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2012', 'ООИ', 16, 10, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2012', 'ПНЭД', 20, 14, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2012', 'ОДИТ', 8, 2, 6, 0);
/* 2013: as 2012; agricultural producers, unified agricultural tax and
   organisations of the disabled 21 %. */
EXECUTE PROCEDURE V_KAT_PUT ('2013', 'НР', 22, 16, 6, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2013', 'ВЖНР', 22, 16, 6, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2013', 'ВПНР', 22, 22, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2013', 'СХ', 21, 15, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2013', 'ЕСХН', 21, 15, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2013', 'ООИ', 21, 15, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2013', 'ПНЭД', 20, 14, 6, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2013', 'ОДИТ', 8, 2, 6, 0);
/* 2014: one pension rate up to the base (S66) and above it (SMX). */
EXECUTE PROCEDURE V_KAT_PUT ('2014', 'НР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2014', 'ВЖНР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2014', 'ВПНР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2014', 'СХ', 21, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2014', 'ЕСХН', 21, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2014', 'ООИ', 21, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2014', 'ПНЭД', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2014', 'ОДИТ', 8, 0, 0, 0);
/* 2015-2016: the reduced rates of agricultural producers and organisations of
   the disabled have ended; they report under the general category. */
EXECUTE PROCEDURE V_KAT_PUT ('2015', 'НР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2015', 'ВЖНР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2015', 'ВПНР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2015', 'ПНЭД', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2015', 'ОДИТ', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2016', 'НР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2016', 'ВЖНР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2016', 'ВПНР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2016', 'ПНЭД', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2016', 'ОДИТ', 8, 0, 0, 0);

/* 2017: the categories of the tax code's calculation, in three groups of the
   same rates: the persons of the Russian Federation, the permanently residing
   foreigners ("ВЖ..") and the temporarily staying foreigners ("ВП.."). S66 the
   pension rate up to the base, SMX above it. */
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'НР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ХО', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ТВЭЗ', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ОДИТ', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ЧЭС', 0, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ПНЭД', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'АСБ', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ИЦС', 14, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'КРС', 6, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ТОР', 6, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'СПВЛ', 6, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖНР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖХО', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖТЗ', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖИТ', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖЭС', 0, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖЭД', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖСБ', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖЦС', 14, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖКС', 6, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖТР', 6, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВЖВЛ', 6, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПНР', 22, 0, 0, 10);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПХО', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПТЗ', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПИТ', 8, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПЭС', 0, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПЭД', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПСБ', 20, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПЦС', 14, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПКС', 6, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПТР', 6, 0, 0, 0);
EXECUTE PROCEDURE V_KAT_PUT ('2017', 'ВПВЛ', 6, 0, 0, 0);

COMMIT;
DROP PROCEDURE V_KAT_PUT;
