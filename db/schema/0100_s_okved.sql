/* Economic activity codes (OKVED) kept by the user; a starter list. */
CREATE TABLE S_OKVED (
  NMR    INTEGER NOT NULL,
  OKVED  VARCHAR(8)   DEFAULT '',
  NAM    VARCHAR(250) DEFAULT '',
  CONSTRAINT PK_S_OKVED PRIMARY KEY (NMR),
  CONSTRAINT UNQ$S_OKVED UNIQUE (OKVED)
);

SET TERM ^ ;

CREATE PROCEDURE S_OKVED_SEL
RETURNS (
  NMR    INTEGER,
  OKVED  VARCHAR(8),
  NAM    VARCHAR(250))
AS
BEGIN
  FOR SELECT NMR, OKVED, NAM FROM S_OKVED ORDER BY OKVED, NMR
      INTO :NMR, :OKVED, :NAM
  DO
    SUSPEND;
END^

CREATE PROCEDURE S_OKVED_REF (NMR_ INTEGER)
RETURNS (
  NMR    INTEGER,
  OKVED  VARCHAR(8),
  NAM    VARCHAR(250))
AS
BEGIN
  FOR SELECT NMR, OKVED, NAM FROM S_OKVED WHERE NMR = :NMR_
      INTO :NMR, :OKVED, :NAM
  DO
    SUSPEND;
END^

SET TERM ; ^

INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '01.11', 'Выращивание зерновых (кроме риса), зернобобовых культур и семян масличных культур');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '10.71', 'Производство хлеба и мучных кондитерских изделий, тортов и пирожных недлительного хранения');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '16.10', 'Распиловка и строгание древесины');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '25.62', 'Обработка металлических изделий механическая');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '41.20', 'Строительство жилых и нежилых зданий');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '43.21', 'Производство электромонтажных работ');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '45.20', 'Техническое обслуживание и ремонт автотранспортных средств');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '46.90', 'Торговля оптовая неспециализированная');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '47.11', 'Торговля розничная преимущественно пищевыми продуктами, включая напитки, и табачными изделиями в неспециализированных магазинах');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '47.19', 'Торговля розничная прочая в неспециализированных магазинах');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '49.41', 'Деятельность автомобильного грузового транспорта');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '52.10', 'Деятельность по складированию и хранению');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '55.10', 'Деятельность гостиниц и прочих мест для временного проживания');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '56.10', 'Деятельность ресторанов и услуги по доставке продуктов питания');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '62.01', 'Разработка компьютерного программного обеспечения');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '62.02', 'Деятельность консультативная и работы в области компьютерных технологий');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '68.20', 'Аренда и управление собственным или арендованным недвижимым имуществом');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '69.10', 'Деятельность в области права');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '69.20', 'Деятельность по оказанию услуг в области бухгалтерского учета, по проведению финансового аудита, по налоговому консультированию');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '70.22', 'Консультирование по вопросам коммерческой деятельности и управления');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '85.41', 'Образование дополнительное детей и взрослых');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '86.10', 'Деятельность больничных организаций');
INSERT INTO S_OKVED (NMR, OKVED, NAM) VALUES (GEN_ID(NMR_ID, 1), '96.02', 'Предоставление услуг парикмахерскими и салонами красоты');
