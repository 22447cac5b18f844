/* Reporting periods of every report family. The period code NMP is
   (year - 2000) * 1000 + family * 100 + the period's number within the year
   (1 for the first), so codes of one family ascend with time.
   Families (FON): 1 2-NDFL, 2 4-FSS, 3 ADV-6-2 and section 6, 4 RSV-1,
   5 SZV-6-3, 6 6-NDFL, 7 tax-service RSV.
   MS1, MS2: first and last month of the period; PER: the period's code as
   the family's forms and files write it. */
CREATE TABLE V_PER (
  NMP  INTEGER NOT NULL,
  FON  VARCHAR(1) NOT NULL,
  GOD  VARCHAR(4) NOT NULL,
  MS1  VARCHAR(2) NOT NULL,
  MS2  VARCHAR(2) NOT NULL,
  PER  VARCHAR(2) NOT NULL,
  CONSTRAINT PK_V_PER PRIMARY KEY (NMP),
  CONSTRAINT UNQ$V_PER UNIQUE (FON, GOD, PER)
);

SET TERM ^ ;

CREATE PROCEDURE V_PER_SEL (FON_ VARCHAR(1))
RETURNS (
  NMP  INTEGER,
  FON  VARCHAR(1),
  GOD  VARCHAR(4),
  MS1  VARCHAR(2),
  MS2  VARCHAR(2),
  PER  VARCHAR(2))
AS
BEGIN
  FOR SELECT NMP, FON, GOD, MS1, MS2, PER
      FROM V_PER
      WHERE FON = :FON_
      ORDER BY NMP
      INTO :NMP, :FON, :GOD, :MS1, :MS2, :PER
  DO
    SUSPEND;
END^

/* Fills one family's periods for the years Y1..Y2.
   KIND 'Y': one period, the whole year, coded PERS;
   KIND 'Q': four quarters (months 01-03 ... 10-12);
   KIND 'C': four growing periods from January (01-03, 01-06, 01-09, 01-12).
   PERS lists the four period codes as 2-character slots. */
CREATE PROCEDURE V_PER_FILL (FON_ VARCHAR(1), Y1 INTEGER, Y2 INTEGER,
                             KIND VARCHAR(1), PERS VARCHAR(8))
AS
DECLARE VARIABLE Y INTEGER;
DECLARE VARIABLE Q INTEGER;
BEGIN
  Y = Y1;
  WHILE (Y <= Y2) DO
  BEGIN
    IF (KIND = 'Y') THEN
      INSERT INTO V_PER (NMP, FON, GOD, MS1, MS2, PER)
      VALUES ((:Y - 2000) * 1000 + CAST(:FON_ AS INTEGER) * 100 + 1, :FON_,
              CAST(:Y AS VARCHAR(4)), '01', '12', TRIM(SUBSTRING(:PERS FROM 1 FOR 2)));
    ELSE
    BEGIN
      Q = 1;
      WHILE (Q <= 4) DO
      BEGIN
        INSERT INTO V_PER (NMP, FON, GOD, MS1, MS2, PER)
        VALUES ((:Y - 2000) * 1000 + CAST(:FON_ AS INTEGER) * 100 + :Q, :FON_,
                CAST(:Y AS VARCHAR(4)),
                IIF(:KIND = 'Q', LPAD(CAST(:Q * 3 - 2 AS VARCHAR(2)), 2, '0'), '01'),
                LPAD(CAST(:Q * 3 AS VARCHAR(2)), 2, '0'),
                TRIM(SUBSTRING(:PERS FROM :Q * 2 - 1 FOR 2)));
        Q = Q + 1;
      END
    END
    Y = Y + 1;
  END
END^

SET TERM ; ^

/* 2-NDFL: the calendar year. */
EXECUTE PROCEDURE V_PER_FILL ('1', 2010, 2020, 'Y', '34');
/* 4-FSS: first quarter, half-year, nine months, year; coded by the last month. */
EXECUTE PROCEDURE V_PER_FILL ('2', 2010, 2020, 'C', '03060912');
/* ADV-6-2: 2010 was reported by half-years 1 (01-06) and 2 (07-12), 2011-2013
   by quarters 1-4; section 6 of RSV-1 (2014-2016): the quarter is coded 3, 6,
   9, 0 like the calculation's period. */
INSERT INTO V_PER (NMP, FON, GOD, MS1, MS2, PER) VALUES (10301, '3', '2010', '01', '06', '1');
INSERT INTO V_PER (NMP, FON, GOD, MS1, MS2, PER) VALUES (10302, '3', '2010', '07', '12', '2');
EXECUTE PROCEDURE V_PER_FILL ('3', 2011, 2013, 'Q', '1 2 3 4 ');
EXECUTE PROCEDURE V_PER_FILL ('3', 2014, 2016, 'Q', '3 6 9 0 ');
/* RSV-1: reporting period codes, the months of the quarter. The forms up to
   2013 code the year 12 (the Fund's types take 3, 6, 9, 12); from 2014 it is 0. */
EXECUTE PROCEDURE V_PER_FILL ('4', 2010, 2013, 'Q', '3 6 9 12');
EXECUTE PROCEDURE V_PER_FILL ('4', 2014, 2016, 'Q', '3 6 9 0 ');
/* SZV-6-3: the calendar year. */
EXECUTE PROCEDURE V_PER_FILL ('5', 2010, 2013, 'Y', '0 ');
/* 6-NDFL and the tax-service RSV: tax period codes 21, 31, 33, 34. */
EXECUTE PROCEDURE V_PER_FILL ('6', 2016, 2020, 'C', '21313334');
EXECUTE PROCEDURE V_PER_FILL ('7', 2017, 2020, 'C', '21313334');

/* The filler is needed only to lay out the list above. */
COMMIT;
DROP PROCEDURE V_PER_FILL;
