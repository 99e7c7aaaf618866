-- PostgreSQL only, and only where the server offers trigram indexes: they let the goods search's
-- case-insensitive "contains" test use an index instead of reading every goods row. Where the
-- extension is missing the search still works, only slower.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
-- Without a pending list (fastupdate off) every goods write updates the index at once: a list
-- of pending entries made the planner read the whole table after many new goods.
CREATE INDEX ix_goods_search_trgm ON 商品资料 USING gin (条码助记 gin_trgm_ops, 品名 gin_trgm_ops) WITH (fastupdate = off);
-- The goods register's remark and 规格 searches, for texts of three characters or
-- more.
CREATE INDEX ix_goods_remark_trgm ON 商品资料 USING gin (备注 gin_trgm_ops, 规格 gin_trgm_ops) WITH (fastupdate = off);
-- Half of each goods page is kept free for the postings' updates of 现有库存 and 平均价: a new
-- row version on the same page writes no index entry (neither column is indexed), one on
-- another page writes one in every index, the trigram ones above costing most.
ALTER TABLE 商品资料 SET (fillfactor = 50);
-- The goods' short grams: one row per distinct one- and two-character piece of the lower-cased
-- name and mnemonic (lower() folds as ILIKE does), and one for a barcode of one or two
-- characters other than "0" (全码 holds it for the exact comparison). Each row carries its
-- goods' order keys, so the goods search walks the matches of a one- or two-character text in
-- the goods lists' order and reads a page, not every match (no trigram serves such texts).
-- Kept by a trigger in the writing transaction; every goods write goes through it.
CREATE TABLE 商品短词 (词 VARCHAR(25) NOT NULL, 序类别 VARCHAR(20) NOT NULL, 序品名 VARCHAR(50) NOT NULL, 序编号 INTEGER NOT NULL, 全码 VARCHAR(25), PRIMARY KEY (词, 序类别, 序品名, 序编号));
CREATE INDEX ix_goods_gram_goods ON 商品短词 (序编号);
-- The distinct one- and two-character pieces of a text, lower-cased (lower() folds as ILIKE
-- does): what every short-gram table holds of the texts it indexes.
CREATE FUNCTION 短词片段(s text) RETURNS SETOF text LANGUAGE sql IMMUTABLE AS $$ SELECT DISTINCT substr(lower(s), p, w) FROM generate_series(1, length(s)) AS p, generate_series(1, 2) AS w WHERE p + w - 1 <= length(s) $$;
CREATE FUNCTION 商品短词_跟随() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
IF TG_OP <> 'INSERT' THEN DELETE FROM 商品短词 WHERE 序编号 = OLD.商品编号; END IF; IF TG_OP = 'DELETE' THEN RETURN NULL; END IF; INSERT INTO 商品短词 (词, 序类别, 序品名, 序编号) SELECT DISTINCT g, NEW.类别, NEW.品名, NEW.商品编号 FROM (VALUES (NEW.品名), (NEW.条码助记)) AS t(s), 短词片段(t.s) AS g ON CONFLICT DO NOTHING; INSERT INTO 商品短词 (词, 序类别, 序品名, 序编号, 全码) SELECT lower(NEW.条形码), NEW.类别, NEW.品名, NEW.商品编号, NEW.条形码 WHERE length(NEW.条形码) BETWEEN 1 AND 2 AND NEW.条形码 <> '0' ON CONFLICT DO NOTHING; RETURN NULL; END
$$;
CREATE TRIGGER 商品短词_跟随 AFTER INSERT OR DELETE OR UPDATE OF 品名, 条码助记, 类别, 条形码 ON 商品资料 FOR EACH ROW EXECUTE FUNCTION 商品短词_跟随();
-- Made in an account set that has goods already (one made before the table existed): their
-- grams as the trigger makes them, read after the trigger exists so no write slips between.
INSERT INTO 商品短词 (词, 序类别, 序品名, 序编号) SELECT g, s.类别, s.品名, s.商品编号 FROM 商品资料 s, LATERAL (VALUES (s.品名), (s.条码助记)) AS t(x), 短词片段(t.x) AS g ON CONFLICT DO NOTHING;
INSERT INTO 商品短词 (词, 序类别, 序品名, 序编号, 全码) SELECT lower(条形码), 类别, 品名, 商品编号, 条形码 FROM 商品资料 WHERE length(条形码) BETWEEN 1 AND 2 AND 条形码 <> '0' ON CONFLICT DO NOTHING;
-- The short grams of the goods register's remark and 规格 searches, as the goods' own: one row
-- per distinct one- and two-character piece of the lower-cased 备注 (种 0) and 规格 (种 1),
-- carrying the goods' order keys (no trigram serves such texts).
CREATE TABLE 商品备注短词 (词 VARCHAR(25) NOT NULL, 种 INTEGER NOT NULL, 序类别 VARCHAR(20) NOT NULL, 序品名 VARCHAR(50) NOT NULL, 序编号 INTEGER NOT NULL, PRIMARY KEY (词, 种, 序类别, 序品名, 序编号));
CREATE INDEX ix_goods_note_gram_goods ON 商品备注短词 (序编号);
CREATE FUNCTION 商品备注短词_跟随() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
IF TG_OP <> 'INSERT' THEN DELETE FROM 商品备注短词 WHERE 序编号 = OLD.商品编号; END IF; IF TG_OP = 'DELETE' THEN RETURN NULL; END IF; INSERT INTO 商品备注短词 (词, 种, 序类别, 序品名, 序编号) SELECT DISTINCT g, t.k, NEW.类别, NEW.品名, NEW.商品编号 FROM (VALUES (0, NEW.备注), (1, NEW.规格)) AS t(k, s), 短词片段(t.s) AS g ON CONFLICT DO NOTHING; RETURN NULL; END
$$;
CREATE TRIGGER 商品备注短词_跟随 AFTER INSERT OR DELETE OR UPDATE OF 备注, 规格, 类别, 品名 ON 商品资料 FOR EACH ROW EXECUTE FUNCTION 商品备注短词_跟随();
-- Made in an account set that has goods already: their grams as the trigger makes them.
INSERT INTO 商品备注短词 (词, 种, 序类别, 序品名, 序编号) SELECT g, t.k, s.类别, s.品名, s.商品编号 FROM 商品资料 s, LATERAL (VALUES (0, s.备注), (1, s.规格)) AS t(k, x), 短词片段(t.x) AS g ON CONFLICT DO NOTHING;
-- The customer search's trigram index over the columns its two search kinds read (卡号 as the
-- text the search compares), for texts of three characters or more.
CREATE INDEX ix_customer_search_trgm ON Zorvik_客户资料 USING gin (拼音助记 gin_trgm_ops, 名称 gin_trgm_ops, 联系人 gin_trgm_ops, 地区 gin_trgm_ops, 地址 gin_trgm_ops, 电话 gin_trgm_ops, (cast(卡号 as varchar(20))) gin_trgm_ops) WITH (fastupdate = off);
-- The customers' short grams, as the goods' for the customer search's texts of one or two
-- characters: one row per distinct piece of the columns of each search kind (种 0: 拼音助记,
-- 名称, 联系人, 卡号; 种 1: 地区, 地址, 电话), carrying the customer list's order keys.
CREATE TABLE 客户短词 (词 VARCHAR(25) NOT NULL, 种 INTEGER NOT NULL, 序类别 INTEGER NOT NULL, 序公私 INTEGER NOT NULL, 序编号 INTEGER NOT NULL, PRIMARY KEY (词, 种, 序类别, 序公私, 序编号));
CREATE INDEX ix_customer_gram_customer ON 客户短词 (序编号);
CREATE FUNCTION 客户短词_跟随() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
IF TG_OP <> 'INSERT' THEN DELETE FROM 客户短词 WHERE 序编号 = OLD.编号; END IF; IF TG_OP = 'DELETE' THEN RETURN NULL; END IF; INSERT INTO 客户短词 (词, 种, 序类别, 序公私, 序编号) SELECT DISTINCT g, t.k, NEW.类别, NEW.公私, NEW.编号 FROM (VALUES (0, NEW.拼音助记), (0, NEW.名称), (0, NEW.联系人), (0, cast(NEW.卡号 as varchar(20))), (1, NEW.地区), (1, NEW.地址), (1, NEW.电话)) AS t(k, s), 短词片段(t.s) AS g ON CONFLICT DO NOTHING; RETURN NULL; END
$$;
CREATE TRIGGER 客户短词_跟随 AFTER INSERT OR DELETE OR UPDATE OF 拼音助记, 名称, 联系人, 卡号, 地区, 地址, 电话, 类别, 公私 ON Zorvik_客户资料 FOR EACH ROW EXECUTE FUNCTION 客户短词_跟随();
-- The grams of the customers a set has when the table is made, as for the goods.
INSERT INTO 客户短词 (词, 种, 序类别, 序公私, 序编号) SELECT g, t.k, c.类别, c.公私, c.编号 FROM Zorvik_客户资料 c, LATERAL (VALUES (0, c.拼音助记), (0, c.名称), (0, c.联系人), (0, cast(c.卡号 as varchar(20))), (1, c.地区), (1, c.地址), (1, c.电话)) AS t(k, s), 短词片段(t.s) AS g ON CONFLICT DO NOTHING;
-- The daily notes' trigram index over the columns of its search modes, for texts of three
-- characters or more.
CREATE INDEX ix_note_search_trgm ON 日常记录 USING gin (标题 gin_trgm_ops, 事务 gin_trgm_ops, 备注 gin_trgm_ops, 联系 gin_trgm_ops) WITH (fastupdate = off);
-- The notes' short grams for texts of one or two characters: one row per distinct piece of the
-- columns of each search mode (种 0: 标题, 事务, 备注; 1: 标题; 2: 联系; 3: 事务), in the notes'
-- order 自动编号.
CREATE TABLE 日常短词 (词 VARCHAR(25) NOT NULL, 种 INTEGER NOT NULL, 序编号 INTEGER NOT NULL, PRIMARY KEY (词, 种, 序编号));
CREATE INDEX ix_note_gram_note ON 日常短词 (序编号);
CREATE FUNCTION 日常短词_跟随() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
IF TG_OP <> 'INSERT' THEN DELETE FROM 日常短词 WHERE 序编号 = OLD.自动编号; END IF; IF TG_OP = 'DELETE' THEN RETURN NULL; END IF; INSERT INTO 日常短词 (词, 种, 序编号) SELECT DISTINCT g, t.k, NEW.自动编号 FROM (VALUES (0, NEW.标题), (0, NEW.事务), (0, NEW.备注), (1, NEW.标题), (2, NEW.联系), (3, NEW.事务)) AS t(k, s), 短词片段(t.s) AS g ON CONFLICT DO NOTHING; RETURN NULL; END
$$;
CREATE TRIGGER 日常短词_跟随 AFTER INSERT OR DELETE OR UPDATE OF 标题, 事务, 备注, 联系 ON 日常记录 FOR EACH ROW EXECUTE FUNCTION 日常短词_跟随();
-- The grams of the notes a set has when the table is made.
INSERT INTO 日常短词 (词, 种, 序编号) SELECT g, t.k, c.自动编号 FROM 日常记录 c, LATERAL (VALUES (0, c.标题), (0, c.事务), (0, c.备注), (1, c.标题), (2, c.联系), (3, c.事务)) AS t(k, x), 短词片段(t.x) AS g ON CONFLICT DO NOTHING;
-- The cash journal of one account by entry date, without 结算: a closing then marks its rows as
-- heap-only updates (the new row version on the same page, no index entry written), which needs
-- room on the page, so half of each cash-flow page is kept free as for the goods. The journal's
-- open rows are read through this index and told apart on the row. It also serves every look-up
-- by account alone.
CREATE INDEX ix_cashflow_account_day ON 财_现金流量表 (账户, 输入日期);
ALTER TABLE 财_现金流量表 SET (fillfactor = 50);
-- The decision centre counts each branch's goods, customers and suppliers from these alone
-- instead of reading the tables' rows. PostgreSQL only: SQLite files carry no statistics, and
-- without them an index of five values would look selective enough to take the plans of the
-- branch-filtered lists and searches.
CREATE INDEX ix_goods_branch ON 商品资料 (shopid);
CREATE INDEX ix_customer_branch ON Zorvik_客户资料 (shopid);
CREATE INDEX ix_supplier_branch ON 供货商资料 (shopid);
-- The goods flow and its export join a range of flow rows to every goods' name by key, hashing
-- the names: read from this index alone, they take about a seventh of the pages of the goods'
-- rows (whose pages are kept half empty). SQLite's search file has it too.
CREATE INDEX ix_goods_key_name ON 商品资料 (商品编号, 品名);
