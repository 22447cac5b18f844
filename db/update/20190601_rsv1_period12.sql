/* RSV-1 forms up to 2013: the year is reported under period code 12 (the Fund's
   types take 3, 6, 9, 12); it was listed as 0, the code of the forms from 2014. */
UPDATE V_PER SET PER = '12'
 WHERE FON = '4' AND GOD IN ('2010', '2011', '2012', '2013') AND PER = '0';
