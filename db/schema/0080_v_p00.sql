/* Seniority code lists of the personified accounting, by list type T:
   P10 interruptions of the insurance record, P11 special working conditions,
   P12 counting of the record, P13 grounds for an early pension, P14
   territorial conditions, P15 kinds of activity, P16 counting codes.
   GD1 and GD2 are the years from and to which a code is valid (an empty
   GD2: still valid). */
CREATE TABLE V_P00 (
  NMR  INTEGER NOT NULL,
  T    VARCHAR(3) NOT NULL,
  P00  VARCHAR(9) NOT NULL,
  GD1  VARCHAR(4) DEFAULT '',
  GD2  VARCHAR(4) DEFAULT '',
  NAM  VARCHAR(240) DEFAULT '',
  CONSTRAINT PK_V_P00 PRIMARY KEY (NMR),
  CONSTRAINT UNQ$V_P00 UNIQUE (T, P00, GD1)
);

SET TERM ^ ;

/* The codes of list T_ valid in year GOD_ (every code of the list when
   GOD_ is null or empty), in code order. */
CREATE PROCEDURE V_P00_SEL (T_ VARCHAR(3), GOD_ VARCHAR(4))
RETURNS (
  NMR  INTEGER,
  T    VARCHAR(3),
  P00  VARCHAR(9),
  GD1  VARCHAR(4),
  GD2  VARCHAR(4),
  NAM  VARCHAR(240))
AS
BEGIN
  FOR SELECT NMR, T, P00, GD1, GD2, NAM
      FROM V_P00
      WHERE T = :T_
        AND (COALESCE(:GOD_, '') = ''
          OR ((COALESCE(GD1, '') = '' OR GD1 <= :GOD_)
          AND (COALESCE(GD2, '') = '' OR GD2 >= :GOD_)))
      ORDER BY P00, GD1
      INTO :NMR, :T, :P00, :GD1, :GD2, :NAM
  DO
    SUSPEND;
END^

SET TERM ; ^

INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ДЕТИ', '2002', '', 'Отпуск по уходу за ребенком до достижения им возраста полутора лет');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ДЛДЕТИ', '2002', '', 'Отпуск по уходу за ребенком от полутора до трех лет');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'НЕОПЛ', '2002', '', 'Отпуск без сохранения заработной платы');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ДЛОТПУСК', '2002', '', 'Длительный отпуск педагогических работников');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'КВАЛИФ', '2002', '', 'Повышение квалификации с отрывом от производства');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ВРНЕТРУД', '2002', '', 'Период временной нетрудоспособности');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ОТСТРАН', '2002', '', 'Отстранение от работы не по вине работника');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ПРОСТОЙ', '2002', '', 'Простой по вине работодателя');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ДОГОВОР', '2002', '', 'Работа по гражданско-правовому договору с оплатой по его окончании');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ДОНОРЫ', '2002', '', 'Дни сдачи крови и ее компонентов');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P10', 'ОБЩЕСТ', '2002', '', 'Исполнение государственных или общественных обязанностей');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-1', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 1 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-2', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 2 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-3', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 3 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-4', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 4 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-5', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 5 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-6', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 6 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-7', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 7 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-8', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 8 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-9', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 9 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-10', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 10 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-11', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 11 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-12', '2002', '', 'Работа, дающая право на досрочную трудовую пенсию по подпункту 12 пункта 1 статьи 27 Федерального закона № 173-ФЗ');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-ПЖ', '2002', '', 'Работа в Государственной противопожарной службе (подпункт 18 пункта 1 статьи 27 Федерального закона № 173-ФЗ)');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P11', '27-ОС', '2002', '', 'Работа с осужденными в учреждениях уголовно-исполнительной системы (подпункт 17 пункта 1 статьи 27 Федерального закона № 173-ФЗ)');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P12', 'ВОДОЛАЗ', '2002', '', 'Водолазные и другие работы под водой');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P12', 'ЛЕПРО', '2002', '', 'Работа с больными лепрой и ВИЧ-инфицированными');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P12', 'ЛЕТРАБ', '2002', '', 'Летная работа в гражданской авиации');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P12', 'ЛЕТИСП', '2002', '', 'Летно-испытательная работа');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P12', 'ЛЕТСПЕЦ', '2002', '', 'Работа в авиации специального применения');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P12', 'НОРМАПР', '2002', '', 'Выполнение нормы налета часов');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P12', 'ПЛСВ', '2002', '', 'Работа в плавсоставе на судах морского и речного флота');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P13', '27-ПД', '2002', '', 'Педагогическая деятельность в учреждениях для детей');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P13', '27-СМ', '2002', '', 'Лечебная и иная деятельность по охране здоровья населения в сельской местности и поселках городского типа');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P13', '27-ГД', '2002', '', 'Лечебная и иная деятельность по охране здоровья населения в городах');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P13', '27-СМХ', '2002', '', 'Лечебная деятельность хирургического профиля в сельской местности и поселках городского типа');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P13', '27-ГДХ', '2002', '', 'Лечебная деятельность хирургического профиля в городах');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P13', '27-ТВОР', '2002', '', 'Творческая деятельность на сцене театров и театрально-зрелищных организаций');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P13', '27-ГА', '2002', '', 'Работа в летном составе гражданской авиации');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P13', '27-СП', '2002', '', 'Работа в профессиональных аварийно-спасательных службах');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P14', 'РКС', '2002', '', 'Работа в районах Крайнего Севера');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P14', 'МКС', '2002', '', 'Работа в местностях, приравненных к районам Крайнего Севера');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'РАБОТА', '2002', '', 'Работа');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'СЛУЖБА', '2002', '', 'Военная и приравненная к ней служба');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'СЛПРИЗ', '2002', '', 'Военная служба по призыву');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'РАБЗАГР', '2002', '', 'Работа за пределами Российской Федерации');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'СОЦСТРАХ', '2002', '', 'Получение пособия по государственному социальному страхованию');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'УХОД-ДЕТИ', '2002', '', 'Уход за ребенком до достижения им возраста полутора лет');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'УХОД-ИНВД', '2002', '', 'Уход за инвалидом I группы, ребенком-инвалидом или лицом старше 80 лет');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'РЕАБИЛИТ', '2002', '', 'Период содержания под стражей и отбывания наказания лиц, впоследствии реабилитированных');
INSERT INTO V_P00 (NMR, T, P00, GD1, GD2, NAM) VALUES (GEN_ID(NMR_ID, 1), 'P15', 'БЕЗР', '2002', '', 'Получение пособия по безработице');
