/* The organisation row. The table holds exactly one row; the program only
   updates it. PRG and VER identify the program and the version of the
   database and are checked when the program connects; DINS, UAUT, DAUT and
   UVER belong to the version check (installation stamp, check mode, date of
   the last check, latest version reported). */
CREATE TABLE S_OFF (
  LIC     VARCHAR(2)   DEFAULT '',
  ORG     VARCHAR(120) DEFAULT '',
  FML     VARCHAR(40)  DEFAULT '',
  IML     VARCHAR(40)  DEFAULT '',
  OTL     VARCHAR(40)  DEFAULT '',
  OGRN    VARCHAR(15)  DEFAULT '',
  INN     VARCHAR(12)  DEFAULT '',
  KPP     VARCHAR(9)   DEFAULT '',
  RPFR    VARCHAR(14)  DEFAULT '',
  RFMS    VARCHAR(15)  DEFAULT '',
  RFSS    VARCHAR(10)  DEFAULT '',
  RFSSDK  VARCHAR(10)  DEFAULT '',
  RFSSKP  VARCHAR(5)   DEFAULT '',
  OKTMO   VARCHAR(11)  DEFAULT '',
  OKATO   VARCHAR(11)  DEFAULT '',
  OKVED   VARCHAR(8)   DEFAULT '',
  OKVED2  VARCHAR(8)   DEFAULT '',
  OKPO    VARCHAR(10)  DEFAULT '',
  OKOPF   VARCHAR(5)   DEFAULT '',
  OKFS    VARCHAR(2)   DEFAULT '',
  ADR     VARCHAR(240) DEFAULT '',
  TLF     VARCHAR(15)  DEFAULT '',
  OTV     VARCHAR(1)   DEFAULT '',
  FMO     VARCHAR(40)  DEFAULT '',
  IMO     VARCHAR(40)  DEFAULT '',
  OTO     VARCHAR(40)  DEFAULT '',
  PRG     VARCHAR(10),
  VER     DATE,
  DINS    TIMESTAMP,
  UAUT    VARCHAR(1)   DEFAULT '',
  DAUT    DATE,
  UVER    DATE
);

INSERT INTO S_OFF (LIC, OTV, PRG, VER) VALUES ('ul', '1', 'vertan', DATE '2019-04-14');

SET TERM ^ ;
CREATE PROCEDURE S_OFF_REF
RETURNS (
  LIC     VARCHAR(2),
  ORG     VARCHAR(120),
  FML     VARCHAR(40),
  IML     VARCHAR(40),
  OTL     VARCHAR(40),
  OGRN    VARCHAR(15),
  INN     VARCHAR(12),
  KPP     VARCHAR(9),
  RPFR    VARCHAR(14),
  RFMS    VARCHAR(15),
  RFSS    VARCHAR(10),
  RFSSDK  VARCHAR(10),
  RFSSKP  VARCHAR(5),
  OKTMO   VARCHAR(11),
  OKATO   VARCHAR(11),
  OKVED   VARCHAR(8),
  OKVED2  VARCHAR(8),
  OKPO    VARCHAR(10),
  OKOPF   VARCHAR(5),
  OKFS    VARCHAR(2),
  ADR     VARCHAR(240),
  TLF     VARCHAR(15),
  OTV     VARCHAR(1),
  FMO     VARCHAR(40),
  IMO     VARCHAR(40),
  OTO     VARCHAR(40),
  PRG     VARCHAR(10),
  VER     DATE)
AS
BEGIN
  FOR SELECT FIRST 1 LIC, ORG, FML, IML, OTL, OGRN, INN, KPP, RPFR, RFMS, RFSS,
             RFSSDK, RFSSKP, OKTMO, OKATO, OKVED, OKVED2, OKPO, OKOPF, OKFS,
             ADR, TLF, OTV, FMO, IMO, OTO, PRG, VER
      FROM S_OFF
      INTO :LIC, :ORG, :FML, :IML, :OTL, :OGRN, :INN, :KPP, :RPFR, :RFMS, :RFSS,
           :RFSSDK, :RFSSKP, :OKTMO, :OKATO, :OKVED, :OKVED2, :OKPO, :OKOPF, :OKFS,
           :ADR, :TLF, :OTV, :FMO, :IMO, :OTO, :PRG, :VER
  DO
    SUSPEND;
END^
SET TERM ; ^
