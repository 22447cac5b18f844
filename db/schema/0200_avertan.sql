/* The personified-accounting register: one row per document sent to the
   Pension Fund (FRM "adv-6-2", "szv-6-3", "szv-k") and one per set of section 6
   packs of an RSV-1 report (FRM "rsv-1-6", NMR = NMR6 = the RSV-1 report's key).
   NMP is a period code of the period list (null for "szv-k", which keeps its
   year in GODP); STS "*" formed, STR "*" accepted by the Fund; PCH1, PCH2 the
   first and highest batch numbers given when the document was formed. */
CREATE TABLE AVERTAN (
  NMR   INTEGER NOT NULL,
  DAT   DATE,
  FRM   VARCHAR(7)  DEFAULT '' NOT NULL,
  NMP   INTEGER,
  GODP  VARCHAR(4),
  STS   VARCHAR(1)  DEFAULT '',
  STR   VARCHAR(1)  DEFAULT '',
  PRM   VARCHAR(60) DEFAULT '',
  PCH1  INTEGER     DEFAULT 0,
  PCH2  INTEGER     DEFAULT 0,
  NMR6  INTEGER,
  CONSTRAINT PK_AVERTAN PRIMARY KEY (NMR),
  /* Documents made here may share kind, period and date: a copy made on the
     day of its source is a document of its own. What must not repeat is the
     section 6 row of one RSV-1 report; a correction of the same period is a
     report of its own with its own key, so its row is always accepted. */
  CONSTRAINT UNQ$AVERTAN UNIQUE (NMR6)
);

CREATE INDEX AVERTAN_DAT ON AVERTAN (DAT, NMR);

SET TERM ^ ;

/* The register in date order ("DAT") or in period order ("NMP": by year,
   a year's SZV-K rows first, then by period code and date). GOD, MS1, MS2 and
   PER come from the period list. */
CREATE PROCEDURE AVERTAN_SEL (IND_ VARCHAR(3))
RETURNS (
  NMR   INTEGER,
  DAT   DATE,
  FRM   VARCHAR(7),
  NMP   INTEGER,
  GODP  VARCHAR(4),
  STS   VARCHAR(1),
  STR   VARCHAR(1),
  PRM   VARCHAR(60),
  PCH1  INTEGER,
  PCH2  INTEGER,
  NMR6  INTEGER,
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  PER   VARCHAR(2))
AS
BEGIN
  IF (IND_ = 'NMP') THEN
    FOR SELECT A.NMR, A.DAT, A.FRM, A.NMP, A.GODP, A.STS, A.STR, A.PRM, A.PCH1, A.PCH2,
               A.NMR6, V.GOD, V.MS1, V.MS2, V.PER
        FROM AVERTAN A LEFT JOIN V_PER V ON V.NMP = A.NMP
        ORDER BY COALESCE(V.GOD, A.GODP), A.NMP NULLS FIRST, A.DAT, A.NMR
        INTO :NMR, :DAT, :FRM, :NMP, :GODP, :STS, :STR, :PRM, :PCH1, :PCH2,
             :NMR6, :GOD, :MS1, :MS2, :PER
    DO SUSPEND;
  ELSE
    FOR SELECT A.NMR, A.DAT, A.FRM, A.NMP, A.GODP, A.STS, A.STR, A.PRM, A.PCH1, A.PCH2,
               A.NMR6, V.GOD, V.MS1, V.MS2, V.PER
        FROM AVERTAN A LEFT JOIN V_PER V ON V.NMP = A.NMP
        ORDER BY A.DAT, A.NMR
        INTO :NMR, :DAT, :FRM, :NMP, :GODP, :STS, :STR, :PRM, :PCH1, :PCH2,
             :NMR6, :GOD, :MS1, :MS2, :PER
    DO SUSPEND;
END^

CREATE PROCEDURE AVERTAN_REF (NMR_ INTEGER)
RETURNS (
  NMR   INTEGER,
  DAT   DATE,
  FRM   VARCHAR(7),
  NMP   INTEGER,
  GODP  VARCHAR(4),
  STS   VARCHAR(1),
  STR   VARCHAR(1),
  PRM   VARCHAR(60),
  PCH1  INTEGER,
  PCH2  INTEGER,
  NMR6  INTEGER,
  GOD   VARCHAR(4),
  MS1   VARCHAR(2),
  MS2   VARCHAR(2),
  PER   VARCHAR(2))
AS
BEGIN
  FOR SELECT A.NMR, A.DAT, A.FRM, A.NMP, A.GODP, A.STS, A.STR, A.PRM, A.PCH1, A.PCH2,
             A.NMR6, V.GOD, V.MS1, V.MS2, V.PER
      FROM AVERTAN A LEFT JOIN V_PER V ON V.NMP = A.NMP
      WHERE A.NMR = :NMR_
      INTO :NMR, :DAT, :FRM, :NMP, :GODP, :STS, :STR, :PRM, :PCH1, :PCH2,
           :NMR6, :GOD, :MS1, :MS2, :PER
  DO SUSPEND;
END^

SET TERM ; ^
