/* Regions of the Russian Federation: two-digit code, name and postal index
   of the region (empty where not kept). The name is written as an address part
   is: the name, a blank and the abbreviation last ("Адыгея Респ", "Москва г"),
   so that the one split of an address part applies to it. */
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

INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '01', 'Адыгея Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '02', 'Башкортостан Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '03', 'Бурятия Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '04', 'Алтай Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '05', 'Дагестан Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '06', 'Ингушетия Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '07', 'Кабардино-Балкарская Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '08', 'Калмыкия Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '09', 'Карачаево-Черкесская Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '10', 'Карелия Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '11', 'Коми Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '12', 'Марий Эл Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '13', 'Мордовия Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '14', 'Саха /Якутия/ Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '15', 'Северная Осетия - Алания Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '16', 'Татарстан Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '17', 'Тыва Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '18', 'Удмуртская Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '19', 'Хакасия Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '20', 'Чеченская Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '21', 'Чувашская Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '22', 'Алтайский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '23', 'Краснодарский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '24', 'Красноярский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '25', 'Приморский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '26', 'Ставропольский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '27', 'Хабаровский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '28', 'Амурская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '29', 'Архангельская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '30', 'Астраханская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '31', 'Белгородская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '32', 'Брянская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '33', 'Владимирская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '34', 'Волгоградская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '35', 'Вологодская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '36', 'Воронежская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '37', 'Ивановская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '38', 'Иркутская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '39', 'Калининградская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '40', 'Калужская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '41', 'Камчатский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '42', 'Кемеровская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '43', 'Кировская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '44', 'Костромская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '45', 'Курганская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '46', 'Курская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '47', 'Ленинградская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '48', 'Липецкая обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '49', 'Магаданская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '50', 'Московская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '51', 'Мурманская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '52', 'Нижегородская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '53', 'Новгородская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '54', 'Новосибирская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '55', 'Омская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '56', 'Оренбургская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '57', 'Орловская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '58', 'Пензенская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '59', 'Пермский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '60', 'Псковская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '61', 'Ростовская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '62', 'Рязанская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '63', 'Самарская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '64', 'Саратовская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '65', 'Сахалинская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '66', 'Свердловская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '67', 'Смоленская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '68', 'Тамбовская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '69', 'Тверская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '70', 'Томская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '71', 'Тульская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '72', 'Тюменская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '73', 'Ульяновская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '74', 'Челябинская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '75', 'Забайкальский край');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '76', 'Ярославская обл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '77', 'Москва г');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '78', 'Санкт-Петербург г');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '79', 'Еврейская Аобл');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '83', 'Ненецкий АО');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '86', 'Ханты-Мансийский Автономный округ - Югра АО');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '87', 'Чукотский АО');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '89', 'Ямало-Ненецкий АО');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '91', 'Крым Респ');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '92', 'Севастополь г');
INSERT INTO S_REG (NMR, REG, NAM) VALUES (GEN_ID(NMR_ID, 1), '99', 'Байконур г');
/* 86 regions */
