/* RSV-1 2014-2015 section 5: one student row per employee in a report. The card
   looks for the employee before it saves; the constraint keeps the rule when two
   workstations add the same employee at once. Rows without an employee (INS null)
   are not held to it. */

ALTER TABLE A14RSV1E ADD CONSTRAINT UNQ$A14RSV1E UNIQUE (NMR, INS);
