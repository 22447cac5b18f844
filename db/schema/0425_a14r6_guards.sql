/* A period of a section 6 register row cannot be deleted while persons of that
   period are in the report: they would stay in the report but in no list. When
   the whole register row goes, its periods and persons go together. */
CREATE EXCEPTION E_A14R6_PERIOD_PERSONS 'В периоде есть сведения о застрахованных лицах';

SET TERM ^ ;

CREATE TRIGGER A10ADV62A_BD_A14R6B FOR A10ADV62A BEFORE DELETE AS
BEGIN
  IF (EXISTS (SELECT 1 FROM AVERTAN R WHERE R.NMR = OLD.NMR)
      AND EXISTS (SELECT 1 FROM A14R6B B WHERE B.NMR = OLD.NMR AND B.NMP = OLD.NMP)) THEN
    EXCEPTION E_A14R6_PERIOD_PERSONS;
END^

SET TERM ; ^
