/* The figures of RSV-1 reports (2014 and 2015 forms) that section 6 gives their
   files and papers, for every report formed or loaded (a section 6 record in a
   pack), as each release writes them. A rule names the releases it stands for;
   where a release changed how a figure is made, its earlier rule stays, closed
   at the release before, beside the new one (db/update/README.md).
   Columns: REPORT, PLACE, KEY, then the figure (its parts). */

/* The records of section 6 in a pack, each with its report (R: the report's
   name and period), its pack (D) and its own period (VB). */
-- define RECORDS
A14R6B B
  JOIN A10ADV62D D ON D.NMD = B.NMF AND D.NMR = B.NMR AND D.FRM = 'rsv-1-6'
  JOIN (SELECT A.NMR, 'РСВ-1 ПФР за ' || CASE V.MS2 WHEN '03' THEN '1 квартал' WHEN '06' THEN 'полугодие'
                 WHEN '09' THEN '9 месяцев' ELSE 'год' END || ' ' || V.GOD
                 || IIF(A.KOR > 0, ', корректировка ' || A.KOR, '') AS REPORT,
               TRIM(V.PER) || '/' || V.GOD AS PER
        FROM ARSV1 A JOIN V_PER V ON V.NMP = A.NMP) R ON R.NMR = B.NMR
  LEFT JOIN V_PER VB ON VB.NMP = B.NMP;

/* A record as the memo names it: its pack, the person, its kind and period. */
-- define RECORD
'пачка № ' || D.PCH || ', ' || TRIM(B.FM) || ' ' || TRIM(B.IM) || ' ' || TRIM(B.OT)
  || IIF(B.SVE = '3', ', исходные', ', корректирующие за ' || TRIM(VB.PER) || '/' || VB.GOD);

/* The contributions of a record (6.5, "СуммаВзносовНаОПС" of the pack file): up
   to 12.08.2019 the record's own charge plus its additional charge, left out
   when 0. */
-- figure rsv1-6.5-file ..2019-08-12
SELECT R.REPORT, {{RECORD}} || ': 6.5 в файле пачки' AS PLACE, B.NMB AS KEY,
       (SELECT NULLIF(COALESCE(SUM(C.SVN + C.SVD), 0), 0) FROM A14R6C C WHERE C.NMB = B.NMB) AS VAL
FROM {{RECORDS}};

/* From 19.08.2019 the record's own charge alone, written when a category's sum
   was typed by hand even when 0. */
-- figure rsv1-6.5-file 2019-08-19..
SELECT R.REPORT, {{RECORD}} || ': 6.5 в файле пачки' AS PLACE, B.NMB AS KEY,
       (SELECT IIF(COALESCE(SUM(C.SVN), 0) = 0 AND COUNT(IIF(COALESCE(C.AVT, '') <> 'a', 1, NULL)) = 0,
                   NULL, COALESCE(SUM(C.SVN), 0))
        FROM A14R6C C WHERE C.NMB = B.NMB) AS VAL
FROM {{RECORDS}};

/* The record's contributions on paper (6.5): what P_A14RZD6B gives, its earlier
   definition in a database of an earlier release. */
-- figure rsv1-6.5-paper ..
SELECT R.REPORT, {{RECORD}} || ': 6.5 на бумаге' AS PLACE, B.NMB AS KEY, P.SVN AS VAL
FROM {{RECORDS}}
  LEFT JOIN P_A14RZD6B(B.NMF) P ON P.NMB = B.NMB;

/* The record's period on paper (6.2): up to 12.08.2019 its pack's period (for a
   corrective record the corrected quarter), from 19.08.2019 the report's own. */
-- figure rsv1-6.2-paper ..2019-08-12
SELECT R.REPORT, {{RECORD}} || ': 6.2 «Отчетный период (код)» / «Календарный год» на бумаге' AS PLACE,
       B.NMB AS KEY, TRIM(VD.PER) || '/' || VD.GOD AS VAL
FROM {{RECORDS}}
  LEFT JOIN V_PER VD ON VD.NMP = D.NMP;

-- figure rsv1-6.2-paper 2019-08-19..
SELECT R.REPORT, {{RECORD}} || ': 6.2 «Отчетный период (код)» / «Календарный год» на бумаге' AS PLACE,
       B.NMB AS KEY, R.PER AS VAL
FROM {{RECORDS}};

/* Additional contributions for earlier periods (6.6, "СведенияОкорректировках"
   of the pack file: in all, for the insurance part, for the funded part), one
   row per corrected quarter. Up to 12.08.2019: on every record, a row for each
   record of the same person in another quarter of the report, that record's
   additional charge in all and its own charge as the insurance part; nothing on
   paper. */
-- figure rsv1-6.6-file ..2019-08-12
SELECT R.REPORT,
       {{RECORD}} || ': 6.6 за ' || TRIM(V.PER) || '/' || V.GOD
         || ' в файле пачки (всего / на страховую / на накопительную)' AS PLACE,
       B.NMB || ':' || COALESCE(V.GOD, '') || ':' || TRIM(COALESCE(V.PER, '')) AS KEY,
       (SELECT CAST(COALESCE(SUM(C.SVD), 0) AS NUMERIC(18,2)) FROM A14R6C C WHERE C.NMB = K.NMB) AS SVD,
       (SELECT CAST(COALESCE(SUM(C.SVN), 0) AS NUMERIC(18,2)) FROM A14R6C C WHERE C.NMB = K.NMB) AS SDN,
       CAST(0 AS NUMERIC(18,2)) AS NDN
FROM {{RECORDS}}
  JOIN A14R6B K ON K.NMR = B.NMR AND K.INS = B.INS AND K.NMP <> B.NMP
  LEFT JOIN V_PER V ON V.NMP = K.NMP;

-- figure rsv1-6.6-paper ..2019-08-12
SELECT '' AS REPORT, '' AS PLACE, '' AS KEY, '' AS VAL FROM RDB$DATABASE WHERE 1 = 0;

/* From 19.08.2019: the rows P_A14RZD6K gives, in the file and on paper alike. */
-- figure rsv1-6.6-file 2019-08-19..
SELECT R.REPORT,
       {{RECORD}} || ': 6.6 за ' || TRIM(K.PER) || '/' || K.GOD
         || ' в файле пачки (всего / на страховую / на накопительную)' AS PLACE,
       B.NMB || ':' || COALESCE(K.GOD, '') || ':' || TRIM(COALESCE(K.PER, '')) AS KEY,
       CAST(K.SVD AS NUMERIC(18,2)) AS SVD, CAST(K.SDN AS NUMERIC(18,2)) AS SDN, CAST(K.NDN AS NUMERIC(18,2)) AS NDN
FROM {{RECORDS}}
  LEFT JOIN P_A14RZD6K(B.NMB) K ON 1 = 1
WHERE K.PER IS NOT NULL;

-- figure rsv1-6.6-paper 2019-08-19..
SELECT R.REPORT,
       {{RECORD}} || ': 6.6 за ' || TRIM(K.PER) || '/' || K.GOD
         || ' на бумаге (всего / на страховую / на накопительную)' AS PLACE,
       B.NMB || ':' || COALESCE(K.GOD, '') || ':' || TRIM(COALESCE(K.PER, '')) AS KEY,
       CAST(K.SVD AS NUMERIC(18,2)) AS SVD, CAST(K.SDN AS NUMERIC(18,2)) AS SDN, CAST(K.NDN AS NUMERIC(18,2)) AS NDN
FROM {{RECORDS}}
  LEFT JOIN P_A14RZD6K(B.NMB) K ON 1 = 1
WHERE K.PER IS NOT NULL;

/* A corrective pack's additional contributions (2.5.2 "Доначислено" of the
   calculation file and of its paper): as the pack row keeps them, in every
   release (the update of 19.08.2019 filled them in for section 6 packs). */
-- figure rsv1-2.5.2 ..
SELECT R.REPORT,
       '2.5.2 «Доначислено», пачка № ' || D.PCH || ' за ' || TRIM(V.PER) || '/' || V.GOD
         || ', в файле расчета и на бумаге' AS PLACE,
       D.NMD AS KEY,
       CAST(D.SDN AS NUMERIC(18,2)) AS VAL
FROM A10ADV62D D
  JOIN (SELECT A.NMR, 'РСВ-1 ПФР за ' || CASE V.MS2 WHEN '03' THEN '1 квартал' WHEN '06' THEN 'полугодие'
                 WHEN '09' THEN '9 месяцев' ELSE 'год' END || ' ' || V.GOD
                 || IIF(A.KOR > 0, ', корректировка ' || A.KOR, '') AS REPORT
        FROM ARSV1 A JOIN V_PER V ON V.NMP = A.NMP WHERE A.NMP >= 14000) R ON R.NMR = D.NMR
  LEFT JOIN V_PER V ON V.NMP = D.NMP
WHERE D.SVE IN ('1', '2');
