/* RSV-1 2014-2015 section 5: one student row per employee in a report. The card
   looks for the employee before it saves; the index keeps the rule when two
   workstations add the same employee at once. Rows without an employee (INS null:
   loaded or typed by name only) are not held to it; a two-column constraint would
   hold them (the server counts (NMR, null) twice as a repeat), so the key is one
   expression that is null for them. */

CREATE UNIQUE INDEX UNQ$A14RSV1E ON A14RSV1E COMPUTED BY (IIF(INS IS NULL, NULL, NMR || '/' || INS));
