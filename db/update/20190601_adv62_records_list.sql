/* The records window of a period: an employee's periods of work are read from his
   records, so the list no longer scans every period of every report per employee. */

SET TERM ^ ;
CREATE OR ALTER PROCEDURE A10ADV62A_DOC_REF (NMR_ INTEGER, NMP_ INTEGER, NMD_ INTEGER, INS_ INTEGER)
RETURNS (
  INS   INTEGER,
  FM    VARCHAR(25),
  IM    VARCHAR(25),
  OT    VARCHAR(25),
  DR    DATE,
  ADR   VARCHAR(240),
  NST   VARCHAR(14),
  NMB   INTEGER,
  NMR   INTEGER,
  KAT   VARCHAR(4),
  DGV   VARCHAR(1),
  SVE   VARCHAR(1),
  KSV   INTEGER,
  VKV   NUMERIC(18,2),
  PKV   NUMERIC(18,2),
  MKV   NUMERIC(18,2),
  DAK   NUMERIC(18,2),
  DBK   NUMERIC(18,2),
  STN   NUMERIC(18,2),
  STU   NUMERIC(18,2),
  NKN   NUMERIC(18,2),
  NKU   NUMERIC(18,2),
  SDN   NUMERIC(18,2),
  SDU   NUMERIC(18,2),
  NDN   NUMERIC(18,2),
  NDU   NUMERIC(18,2),
  STG   VARCHAR(1),
  DAT1  DATE,
  DAT2  DATE)
AS
DECLARE VARIABLE P INTEGER;
DECLARE VARIABLE KAT2 VARCHAR(4);
DECLARE VARIABLE DGV2 VARCHAR(1);
DECLARE VARIABLE SVE2 VARCHAR(1);
DECLARE VARIABLE KPER INTEGER;
BEGIN
  P = NMP_;
  IF (P IS NULL AND NMD_ IS NOT NULL) THEN
    SELECT NMP FROM A10ADV62D WHERE NMD = :NMD_ INTO :P;
  FOR SELECT INS, FM, IM, OT, DR, NST FROM PASPO WHERE INS = :INS_
      INTO :INS, :FM, :IM, :OT, :DR, :NST
  DO BEGIN
    NMR = NMR_;
    SELECT COUNT(*), MIN(NMB), MIN(KAT), MAX(KAT), MIN(DGV), MAX(DGV), MIN(SVE), MAX(SVE), MAX(ADR),
           COALESCE(SUM(COALESCE(VM1, 0) + COALESCE(VM2, 0) + COALESCE(VM3, 0)), 0),
           COALESCE(SUM(COALESCE(PM1, 0) + COALESCE(PM2, 0) + COALESCE(PM3, 0)), 0),
           COALESCE(SUM(COALESCE(MM1, 0) + COALESCE(MM2, 0) + COALESCE(MM3, 0)), 0),
           COALESCE(SUM(COALESCE(DA1, 0) + COALESCE(DA2, 0) + COALESCE(DA3, 0)), 0),
           COALESCE(SUM(COALESCE(DB1, 0) + COALESCE(DB2, 0) + COALESCE(DB3, 0)), 0),
           COALESCE(SUM(STN), 0), COALESCE(SUM(STU), 0), COALESCE(SUM(NKN), 0), COALESCE(SUM(NKU), 0),
           COALESCE(SUM(SDN), 0), COALESCE(SUM(SDU), 0), COALESCE(SUM(NDN), 0), COALESCE(SUM(NDU), 0)
    FROM A10ADV62B
    WHERE NMR = :NMR_ AND NMP = :P AND INS = :INS AND (:NMD_ IS NULL OR NMD = :NMD_)
    INTO :KSV, :NMB, :KAT, :KAT2, :DGV, :DGV2, :SVE, :SVE2, :ADR,
         :VKV, :PKV, :MKV, :DAK, :DBK, :STN, :STU, :NKN, :NKU, :SDN, :SDU, :NDN, :NDU;
    IF (KSV = 0) THEN
    BEGIN
      KAT = ''; DGV = ''; SVE = ''; ADR = '';
    END
    ELSE IF (KSV > 1) THEN
    BEGIN
      NMB = NULL;
      ADR = '';
      IF (KAT IS DISTINCT FROM KAT2) THEN KAT = '*';
      IF (DGV IS DISTINCT FROM DGV2) THEN DGV = '*';
      IF (SVE IS DISTINCT FROM SVE2) THEN SVE = '0';
    END
    /* From the employee's records to their periods, never the other way: the
       outer join keeps that order, and "NCC + 0" keeps the index on NCC (null
       for every main period of every report) out of it. Read from the periods,
       every employee of the list cost a scan of all periods of all reports. */
    SELECT COUNT(C.NMC), MIN(C.DAT1), MAX(C.DAT2)
    FROM A10ADV62B B LEFT JOIN A10ADV62C C ON C.NMB = B.NMB AND C.NCC + 0 IS NULL
    WHERE B.NMR = :NMR_ AND B.NMP = :P AND B.INS = :INS AND (:NMD_ IS NULL OR B.NMD = :NMD_)
    INTO :KPER, :DAT1, :DAT2;
    STG = '';
    IF (KPER > 1) THEN STG = '*';
    SUSPEND;
  END
END^
SET TERM ; ^
