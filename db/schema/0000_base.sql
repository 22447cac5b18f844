/* Generator of every key of the database: register rows, report rows,
   classifier rows. The program takes values with gen_id(NMR_ID, 1). */
CREATE SEQUENCE NMR_ID;

/* A part of a person's name (surname, first name, patronymic). Its collation
   orders names as the Russian alphabet does, whatever the case: "Ё" after "Е"
   and before "Ж", where the byte order of Windows-1251 would put it before
   "А". Lists and numberings over names (SZV-M, 2-NDFL, the packs) follow it. */
CREATE DOMAIN D_FIO AS VARCHAR(40) CHARACTER SET WIN1251 COLLATE PXW_CYRL;
