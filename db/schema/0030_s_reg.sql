/* Regions of the Russian Federation: two-digit code, name and postal index
   of the region (empty where not kept). */
CREATE TABLE S_REG (
  NMR  INTEGER NOT NULL,
  REG  VARCHAR(2)  NOT NULL,
  NAM  VARCHAR(51) DEFAULT '',
  IND  VARCHAR(6)  DEFAULT '',
  CONSTRAINT PK_S_REG PRIMARY KEY (NMR),
  CONSTRAINT UNQ$S_REG UNIQUE (REG)
);

SET TERM ^ ;

/* SRT_ "NAM": by name; anything else: by code. */
CREATE PROCEDURE S_REG_SEL (SRT_ VARCHAR(3))
RETURNS (
  NMR  INTEGER,
  REG  VARCHAR(2),
  NAM  VARCHAR(51),
  IND  VARCHAR(6))
AS
BEGIN
  IF (SRT_ = 'NAM') THEN
    FOR SELECT NMR, REG, NAM, IND FROM S_REG ORDER BY NAM, REG
        INTO :NMR, :REG, :NAM, :IND
    DO SUSPEND;
  ELSE
    FOR SELECT NMR, REG, NAM, IND FROM S_REG ORDER BY REG
        INTO :NMR, :REG, :NAM, :IND
    DO SUSPEND;
END^

SET TERM ; ^

INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '01', 'Республика Адыгея');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '02', 'Республика Башкортостан');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '03', 'Республика Бурятия');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '04', 'Республика Алтай');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '05', 'Республика Дагестан');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '06', 'Республика Ингушетия');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '07', 'Кабардино-Балкарская Республика');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '08', 'Республика Калмыкия');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '09', 'Карачаево-Черкесская Республика');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '10', 'Республика Карелия');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '11', 'Республика Коми');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '12', 'Республика Марий Эл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '13', 'Республика Мордовия');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '14', 'Республика Саха (Якутия)');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '15', 'Республика Северная Осетия - Алания');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '16', 'Республика Татарстан');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '17', 'Республика Тыва');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '18', 'Удмуртская Республика');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '19', 'Республика Хакасия');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '20', 'Чеченская Республика');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '21', 'Чувашская Республика');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '22', 'Алтайский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '23', 'Краснодарский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '24', 'Красноярский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '25', 'Приморский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '26', 'Ставропольский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '27', 'Хабаровский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '28', 'Амурская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '29', 'Архангельская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '30', 'Астраханская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '31', 'Белгородская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '32', 'Брянская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '33', 'Владимирская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '34', 'Волгоградская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '35', 'Вологодская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '36', 'Воронежская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '37', 'Ивановская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '38', 'Иркутская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '39', 'Калининградская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '40', 'Калужская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '41', 'Камчатский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '42', 'Кемеровская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '43', 'Кировская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '44', 'Костромская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '45', 'Курганская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '46', 'Курская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '47', 'Ленинградская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '48', 'Липецкая область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '49', 'Магаданская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '50', 'Московская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '51', 'Мурманская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '52', 'Нижегородская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '53', 'Новгородская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '54', 'Новосибирская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '55', 'Омская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '56', 'Оренбургская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '57', 'Орловская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '58', 'Пензенская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '59', 'Пермский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '60', 'Псковская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '61', 'Ростовская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '62', 'Рязанская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '63', 'Самарская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '64', 'Саратовская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '65', 'Сахалинская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '66', 'Свердловская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '67', 'Смоленская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '68', 'Тамбовская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '69', 'Тверская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '70', 'Томская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '71', 'Тульская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '72', 'Тюменская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '73', 'Ульяновская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '74', 'Челябинская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '75', 'Забайкальский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '76', 'Ярославская область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '77', 'Москва');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '78', 'Санкт-Петербург');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '79', 'Еврейская автономная область');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '83', 'Ненецкий автономный округ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '86', 'Ханты-Мансийский автономный округ - Югра');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '87', 'Чукотский автономный округ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '89', 'Ямало-Ненецкий автономный округ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '91', 'Республика Крым');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '92', 'Севастополь');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '99', 'Иные территории, включая город и космодром Байконур');
/* 86 regions */
