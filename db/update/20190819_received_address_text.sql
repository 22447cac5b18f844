/* A received foreign or unstructured address is kept on its ADV-6-2 record as its
   text, marked so that the record's pack sends it again as an unstructured address
   (an address typed as text on an employee card is still refused there). */

SET TERM ^ ;

/* The column as a new database has it, whatever the installed one has. */
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'A10ADV62B'
      AND RDB$FIELD_NAME = 'ADT')) THEN
    EXECUTE STATEMENT 'ALTER TABLE A10ADV62B ADD ADT VARCHAR(1) DEFAULT ''''';
END^

SET TERM ; ^

COMMIT;

UPDATE A10ADV62B SET ADT = '' WHERE ADT IS NULL;
