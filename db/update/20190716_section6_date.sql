/* The section 6 register row of an RSV-1 report carries the report's date from the
   start, not the day the report was made: a trigger keeps it so when the report's
   date is mended, and the rows kept so far take their report's date now. */

SET TERM ^ ;

CREATE OR ALTER TRIGGER ARSV1_AU FOR ARSV1 AFTER UPDATE AS
BEGIN
  IF (NEW.DAT IS DISTINCT FROM OLD.DAT) THEN
    UPDATE AVERTAN SET DAT = NEW.DAT WHERE NMR6 = NEW.NMR AND FRM = 'rsv-1-6';
END^

SET TERM ; ^

UPDATE AVERTAN A SET DAT = (SELECT R.DAT FROM ARSV1 R WHERE R.NMR = A.NMR6)
WHERE A.FRM = 'rsv-1-6' AND EXISTS (SELECT 1 FROM ARSV1 R WHERE R.NMR = A.NMR6);
