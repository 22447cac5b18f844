/* Payers' tariffs by year (2010-2017), rates in per cent:
   S66 pension insurance part for persons born 1966 or earlier (from 2014:
   the pension rate up to the base limit), S67 and N67 insurance and funded
   parts for persons born 1967 or later (up to 2013), SMX the pension rate
   above the base limit, FMS federal and TMS territorial medical insurance
   (from 2014 FMS is the whole medical rate). STS "#" switches a row off. */
CREATE TABLE V_TAR (
  NMR  INTEGER NOT NULL,
  GOD  VARCHAR(4) NOT NULL,
  TAR  VARCHAR(2) NOT NULL,
  S66  NUMERIC(5,2) DEFAULT 0,
  S67  NUMERIC(5,2) DEFAULT 0,
  N67  NUMERIC(5,2) DEFAULT 0,
  SMX  NUMERIC(5,2) DEFAULT 0,
  FMS  NUMERIC(5,2) DEFAULT 0,
  TMS  NUMERIC(5,2) DEFAULT 0,
  STS  VARCHAR(1) DEFAULT '',
  CONSTRAINT PK_V_TAR PRIMARY KEY (NMR),
  CONSTRAINT UNQ$V_TAR UNIQUE (GOD, TAR)
);

SET TERM ^ ;

/* STS_ null: every row of the year; empty text: the rows in use;
   any other mark: the rows carrying it. */
CREATE PROCEDURE V_TAR_SEL (GOD_ VARCHAR(4), STS_ VARCHAR(1))
RETURNS (
  NMR  INTEGER,
  GOD  VARCHAR(4),
  TAR  VARCHAR(2),
  S66  NUMERIC(5,2),
  S67  NUMERIC(5,2),
  N67  NUMERIC(5,2),
  SMX  NUMERIC(5,2),
  FMS  NUMERIC(5,2),
  TMS  NUMERIC(5,2),
  STS  VARCHAR(1))
AS
BEGIN
  FOR SELECT NMR, GOD, TAR, S66, S67, N67, SMX, FMS, TMS, STS
      FROM V_TAR
      WHERE GOD = :GOD_
        AND ((:STS_ IS NULL)
          OR (:STS_ = '' AND COALESCE(STS, '') <> '#')
          OR (:STS_ <> '' AND STS = :STS_))
      ORDER BY TAR
      INTO :NMR, :GOD, :TAR, :S66, :S67, :N67, :SMX, :FMS, :TMS, :STS
  DO
    SUSPEND;
END^

CREATE PROCEDURE V_TAR_REF (NMR_ INTEGER)
RETURNS (
  NMR  INTEGER,
  GOD  VARCHAR(4),
  TAR  VARCHAR(2),
  S66  NUMERIC(5,2),
  S67  NUMERIC(5,2),
  N67  NUMERIC(5,2),
  SMX  NUMERIC(5,2),
  FMS  NUMERIC(5,2),
  TMS  NUMERIC(5,2),
  STS  VARCHAR(1))
AS
BEGIN
  FOR SELECT NMR, GOD, TAR, S66, S67, N67, SMX, FMS, TMS, STS
      FROM V_TAR
      WHERE NMR = :NMR_
      INTO :NMR, :GOD, :TAR, :S66, :S67, :N67, :SMX, :FMS, :TMS, :STS
  DO
    SUSPEND;
END^

CREATE PROCEDURE V_TAR_PUT (GOD VARCHAR(4), TAR VARCHAR(2),
  S66 NUMERIC(5,2), S67 NUMERIC(5,2), N67 NUMERIC(5,2),
  SMX NUMERIC(5,2), FMS NUMERIC(5,2), TMS NUMERIC(5,2))
AS
BEGIN
  INSERT INTO V_TAR (NMR, GOD, TAR, S66, S67, N67, SMX, FMS, TMS, STS)
  VALUES (GEN_ID(NMR_ID, 1), :GOD, :TAR, :S66, :S67, :N67, :SMX, :FMS, :TMS, '');
END^

SET TERM ; ^

/*                          GOD     TAR   S66    S67   N67  SMX   FMS   TMS */
/* 2010: 20 % to the pension fund (14 + 6 for the younger), 1.1 + 2.0 medical;
   simplified taxation and imputed income: 14 % (8 + 6), no medical. */
EXECUTE PROCEDURE V_TAR_PUT ('2010', '01', 20,    14,   6,   0,    1.1,  2.0);
EXECUTE PROCEDURE V_TAR_PUT ('2010', '02', 14,     8,   6,   0,    0,    0);
EXECUTE PROCEDURE V_TAR_PUT ('2010', '03', 14,     8,   6,   0,    0,    0);
/* 2011: 26 % (20 + 6), 3.1 + 2.0 medical for every general payer. */
EXECUTE PROCEDURE V_TAR_PUT ('2011', '01', 26,    20,   6,   0,    3.1,  2.0);
EXECUTE PROCEDURE V_TAR_PUT ('2011', '02', 26,    20,   6,   0,    3.1,  2.0);
EXECUTE PROCEDURE V_TAR_PUT ('2011', '03', 26,    20,   6,   0,    3.1,  2.0);
/* 2012-2013: 22 % (16 + 6) up to the base, 10 % above it, 5.1 % medical. */
EXECUTE PROCEDURE V_TAR_PUT ('2012', '01', 22,    16,   6,  10,    5.1,  0);
EXECUTE PROCEDURE V_TAR_PUT ('2012', '02', 22,    16,   6,  10,    5.1,  0);
EXECUTE PROCEDURE V_TAR_PUT ('2012', '03', 22,    16,   6,  10,    5.1,  0);
EXECUTE PROCEDURE V_TAR_PUT ('2013', '01', 22,    16,   6,  10,    5.1,  0);
EXECUTE PROCEDURE V_TAR_PUT ('2013', '02', 22,    16,   6,  10,    5.1,  0);
EXECUTE PROCEDURE V_TAR_PUT ('2013', '03', 22,    16,   6,  10,    5.1,  0);
/* 2014-2016: one pension rate up to the base and one above it, one medical
   rate; reduced tariffs of the preferential payers (codes 04-16). */
EXECUTE PROCEDURE V_TAR_PUT ('2014', '01', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '02', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '03', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '04', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '05', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '06', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '07', 0, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '08', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '09', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '10', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '11', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '12', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2014', '13', 14, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '01', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '02', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '03', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '04', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '05', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '06', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '07', 0, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '08', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '09', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '10', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '11', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '12', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '13', 14, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '14', 6, 0, 0, 0, 0.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2015', '15', 6, 0, 0, 0, 0.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '01', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '02', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '03', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '04', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '05', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '06', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '07', 0, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '08', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '09', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '10', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '11', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '12', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '13', 14, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '14', 6, 0, 0, 0, 0.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '15', 6, 0, 0, 0, 0.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2016', '16', 6, 0, 0, 0, 0.1, 0);

/* 2017: the contributions pass to the tax code (chapter 34); the same codes
   with the rate up to the base (S66), above it (SMX) and the medical rate (FMS).
   Economic companies and technical-innovation zones (04, 05) keep 8 % and 4 %
   in 2017 only; simplified taxation in listed activities, pharmacies, non-profit
   and charitable organisations, the patent system (08-12) 20 %. */
EXECUTE PROCEDURE V_TAR_PUT ('2017', '01', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '02', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '03', 22, 0, 0, 10, 5.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '04', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '05', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '06', 8, 0, 0, 0, 4, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '07', 0, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '08', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '09', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '10', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '11', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '12', 20, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '13', 14, 0, 0, 0, 0, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '14', 6, 0, 0, 0, 0.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '15', 6, 0, 0, 0, 0.1, 0);
EXECUTE PROCEDURE V_TAR_PUT ('2017', '16', 6, 0, 0, 0, 0.1, 0);

COMMIT;
DROP PROCEDURE V_TAR_PUT;
