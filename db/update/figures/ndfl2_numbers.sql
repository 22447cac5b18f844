/* The certificate numbers of 2-NDFL registers formed or loaded (STS "*"), as
   every release keeps them: each register keeps the numbers it was sent with,
   and an update that changed one would say so. Then the numbers that name
   two persons' certificates of one year, tax agent and territory code (the
   registers numbered alike, A10NDFL2_YEAR): each person keeps the number sent,
   and the user corrects one of the two.
   Columns: REPORT, PLACE, KEY, then the figure. */

-- figure ndfl2-numbers ..
SELECT '2-НДФЛ за ' || (2000 + R.NMP / 1000)
         || IIF(R.DOK > 0, ', реестр № ' || R.DOK, ', загруженный реестр')
         || IIF(COALESCE(R.KOR, 0) > 0, ', корректировка ' || R.KOR, '')
         || ' от ' || LPAD(EXTRACT(DAY FROM R.DAT), 2, '0') || '.' || LPAD(EXTRACT(MONTH FROM R.DAT), 2, '0')
         || '.' || EXTRACT(YEAR FROM R.DAT) AS REPORT,
       'номер справки ' || TRIM(A.FM) || ' ' || TRIM(A.IM) || ' ' || TRIM(A.OT) || ', ставка ' || A.STA AS PLACE,
       A.NMA AS KEY,
       A.SPN AS VAL
FROM ANDFL2 R JOIN A10NDFL2A A ON A.NMR = R.NMR
WHERE R.STS = '*';

-- check ndfl2-shared-numbers 2019-08-19.. Номера справок 2-НДФЛ, данные двум лицам (каждое лицо сохраняет сданный номер; одну из справок исправьте)
SELECT DISTINCT
       '2-НДФЛ за ' || (2000 + RX.NMP / 1000) || ', ОКТМО ' || TRIM(COALESCE(RX.OKATO, ''))
         || COALESCE(', ИНН ' || NULLIF(TRIM(HX.INN), '') || COALESCE(', КПП ' || NULLIF(TRIM(HX.KPP), ''), ''), '')
         || ', справка № ' || X.SPN AS REPORT,
       TRIM(X.FM) || ' ' || TRIM(X.IM) || ' ' || TRIM(X.OT)
         || IIF(RX.DOK > 0, ' (реестр № ' || RX.DOK, ' (загруженный реестр')
         || IIF(COALESCE(RX.KOR, 0) > 0, ', корректировка ' || RX.KOR, '')
         || ' от ' || LPAD(EXTRACT(DAY FROM RX.DAT), 2, '0') || '.' || LPAD(EXTRACT(MONTH FROM RX.DAT), 2, '0')
         || '.' || EXTRACT(YEAR FROM RX.DAT) || ') и '
         || TRIM(Y.FM) || ' ' || TRIM(Y.IM) || ' ' || TRIM(Y.OT)
         || IIF(RY.DOK > 0, ' (реестр № ' || RY.DOK, ' (загруженный реестр')
         || IIF(COALESCE(RY.KOR, 0) > 0, ', корректировка ' || RY.KOR, '')
         || ' от ' || LPAD(EXTRACT(DAY FROM RY.DAT), 2, '0') || '.' || LPAD(EXTRACT(MONTH FROM RY.DAT), 2, '0')
         || '.' || EXTRACT(YEAR FROM RY.DAT) || ')' AS PLACE
FROM ANDFL2 RX
  JOIN A10NDFL2A X ON X.NMR = RX.NMR
  LEFT JOIN A10NDFL2 HX ON HX.NMR = RX.NMR
  JOIN ANDFL2 RY ON RY.NMP / 1000 = RX.NMP / 1000 AND TRIM(COALESCE(RY.OKATO, '')) = TRIM(COALESCE(RX.OKATO, ''))
  JOIN A10NDFL2A Y ON Y.NMR = RY.NMR AND Y.SPN = X.SPN AND Y.INS > X.INS
  LEFT JOIN A10NDFL2 HY ON HY.NMR = RY.NMR
WHERE RX.STS = '*' AND RY.STS = '*' AND X.SPN > 0
  AND (TRIM(COALESCE(HX.INN, '')) = '' OR TRIM(COALESCE(HY.INN, '')) = ''
       OR (TRIM(HX.INN) = TRIM(HY.INN) AND TRIM(COALESCE(HX.KPP, '')) = TRIM(COALESCE(HY.KPP, ''))));
