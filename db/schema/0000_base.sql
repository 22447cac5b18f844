/* Generator of every key of the database: register rows, report rows,
   classifier rows. The program takes values with gen_id(NMR_ID, 1). */
CREATE SEQUENCE NMR_ID;
