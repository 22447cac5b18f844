/* A new 4-FSS report in one statement, so that a failure part of the way leaves
   nothing behind: the register row with the next correction number of its period
   (0 for the first report, computed in the transaction that inserts the row) and
   the empty year row of the period's form, its title page taken from the
   organisation, the insurer's code "071" "00" "00" and, from 2014, the signature
   date printed. A period before 2012 has no form: refused, nothing written. */

SET TERM ^ ;

CREATE PROCEDURE AFSS4_NEW (NMR_ INTEGER, DAT_ DATE, NMP_ INTEGER)
RETURNS (KOR SMALLINT)
AS
DECLARE VARIABLE Y INTEGER;
BEGIN
  Y = NMP_ / 1000;
  IF (Y < 12) THEN
    EXCEPTION AFSS4_NO_FORM 'Формы 4-ФСС за ' || (2000 + Y) || ' год нет';
  SELECT COALESCE(MAX(KOR) + 1, 0) FROM AFSS4 WHERE NMP = :NMP_ INTO :KOR;
  INSERT INTO AFSS4 (NMR, DAT, NMP, KOR, DOT, STS, STR, PRM, FNM)
  VALUES (:NMR_, :DAT_, :NMP_, :KOR, 0, '', '', '', '');
  IF (Y < 14) THEN
    INSERT INTO A12FSS4 (NMR, SH1, SH2, SH3, LIC, ORG, FML, IML, OTL, INN, KPP, OGRN,
                         RFSS, RFSSDK, RFSSKP, OKATO, OKVED, ADR, TLF, OTV, FMO, IMO, OTO)
    SELECT FIRST 1 :NMR_, '071', '00', '00', COALESCE(LIC, ''), COALESCE(ORG, ''),
           COALESCE(FML, ''), COALESCE(IML, ''), COALESCE(OTL, ''), COALESCE(INN, ''),
           COALESCE(KPP, ''), COALESCE(OGRN, ''), COALESCE(RFSS, ''), COALESCE(RFSSDK, ''),
           COALESCE(RFSSKP, ''), COALESCE(OKATO, ''), COALESCE(OKVED, ''), COALESCE(ADR, ''),
           COALESCE(TLF, ''), COALESCE(OTV, ''), COALESCE(FMO, ''), COALESCE(IMO, ''),
           COALESCE(OTO, '')
    FROM RDB$DATABASE LEFT JOIN S_OFF ON 1 = 1;
  ELSE IF (Y = 14) THEN
    INSERT INTO A14FSS4 (NMR, SH1, SH2, SH3, DATP, LIC, ORG, FML, IML, OTL, INN, KPP, OGRN,
                         RFSS, RFSSDK, RFSSKP, OKVED, ADR, TLF, OTV, FMO, IMO, OTO)
    SELECT FIRST 1 :NMR_, '071', '00', '00', 1, COALESCE(LIC, ''), COALESCE(ORG, ''),
           COALESCE(FML, ''), COALESCE(IML, ''), COALESCE(OTL, ''), COALESCE(INN, ''),
           COALESCE(KPP, ''), COALESCE(OGRN, ''), COALESCE(RFSS, ''), COALESCE(RFSSDK, ''),
           COALESCE(RFSSKP, ''), COALESCE(OKVED, ''), COALESCE(ADR, ''),
           COALESCE(TLF, ''), COALESCE(OTV, ''), COALESCE(FMO, ''), COALESCE(IMO, ''),
           COALESCE(OTO, '')
    FROM RDB$DATABASE LEFT JOIN S_OFF ON 1 = 1;
  ELSE
    INSERT INTO A15FSS4 (NMR, SH1, SH2, SH3, DATP, LIC, ORG, FML, IML, OTL, INN, KPP, OGRN,
                         RFSS, RFSSDK, RFSSKP, OKVED, ADR, TLF, OTV, FMO, IMO, OTO)
    SELECT FIRST 1 :NMR_, '071', '00', '00', 1, COALESCE(LIC, ''), COALESCE(ORG, ''),
           COALESCE(FML, ''), COALESCE(IML, ''), COALESCE(OTL, ''), COALESCE(INN, ''),
           COALESCE(KPP, ''), COALESCE(OGRN, ''), COALESCE(RFSS, ''), COALESCE(RFSSDK, ''),
           COALESCE(RFSSKP, ''), COALESCE(OKVED, ''), COALESCE(ADR, ''),
           COALESCE(TLF, ''), COALESCE(OTV, ''), COALESCE(FMO, ''), COALESCE(IMO, ''),
           COALESCE(OTO, '')
    FROM RDB$DATABASE LEFT JOIN S_OFF ON 1 = 1;
  SUSPEND;
END^

SET TERM ; ^
