/* A received foreign or unstructured address is kept on its ADV-6-2 record as its
   text, marked so that the record's pack sends it again as an unstructured address
   (an address typed as text on an employee card is still refused there). */

ALTER TABLE A10ADV62B ADD ADT VARCHAR(1) DEFAULT '';
UPDATE A10ADV62B SET ADT = '' WHERE ADT IS NULL;
