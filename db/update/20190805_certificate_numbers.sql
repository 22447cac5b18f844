/* A new employee's certificate number never stops the program: a generator past
   the numbers a certificate can carry gives the first free one, a command refused
   gives its numbers back, and no number free is said in words. A generator an
   installed database left past 32767 is set back to the highest number held. */

CREATE OR ALTER EXCEPTION E_PASPO_SPN_FULL
  'Новому работнику не дать номер справки 2-НДФЛ: все номера от 1 до 32767 заняты';

SET TERM ^ ;

/* Certificate number of a new employee: the next value of its own
   generator, skipping numbers the user has already given to somebody. A
   generator that has run past the numbers a certificate can carry (1 to
   32767) gives the first free one instead and goes on after it; the search
   starts where the last one of this transaction ended, so that a load adding
   many persons reads the numbers once. No number free: the new employee is
   refused with E_PASPO_SPN_FULL. */
CREATE OR ALTER PROCEDURE PASPO_NXT_SPN
RETURNS (SPN_NXT SMALLINT)
AS
DECLARE VARIABLE N BIGINT;
DECLARE VARIABLE S BIGINT;
BEGIN
  N = GEN_ID(PASPO_SPN, 1);
  WHILE (N BETWEEN 1 AND 32767 AND EXISTS (SELECT 1 FROM PASPO WHERE SPN = :N)) DO
    N = GEN_ID(PASPO_SPN, 1);
  IF (N NOT BETWEEN 1 AND 32767) THEN
  BEGIN
    N = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'PASPO_SPN_FREE') AS BIGINT), 1);
    FOR SELECT SPN FROM PASPO WHERE SPN >= :N ORDER BY SPN INTO :S DO
    BEGIN
      IF (S > N) THEN
        LEAVE;
      N = S + 1;
    END
    IF (N > 32767) THEN
      EXCEPTION E_PASPO_SPN_FULL;
    RDB$SET_CONTEXT('USER_TRANSACTION', 'PASPO_SPN_FREE', N + 1);
    S = GEN_ID(PASPO_SPN, N - GEN_ID(PASPO_SPN, 0));
  END
  SPN_NXT = N;
END^

/* The numbers a refused command drew give back: the generator returns to
   SPN_, its value before the command, or to the highest number given since
   by others, whichever is higher. Never forward. */
CREATE OR ALTER PROCEDURE PASPO_SPN_BACK (SPN_ BIGINT)
AS
DECLARE VARIABLE H BIGINT;
BEGIN
  SELECT MAX(SPN) FROM PASPO WHERE SPN > :SPN_ INTO :H;
  IF (H IS NULL OR H < SPN_) THEN
    H = SPN_;
  IF (GEN_ID(PASPO_SPN, 0) > H) THEN
    H = GEN_ID(PASPO_SPN, H - GEN_ID(PASPO_SPN, 0));
END^

SET TERM ; ^

COMMIT;

SET TERM ^ ;

EXECUTE BLOCK
AS
DECLARE VARIABLE H BIGINT;
BEGIN
  IF (GEN_ID(PASPO_SPN, 0) > 32767) THEN
  BEGIN
    SELECT COALESCE(MAX(SPN), 0) FROM PASPO INTO :H;
    H = GEN_ID(PASPO_SPN, H - GEN_ID(PASPO_SPN, 0));
  END
END^

SET TERM ; ^
