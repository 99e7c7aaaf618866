-- SQLite only, where the library offers trigram full-text tables: an index of the goods'
-- mnemonic and name that answers the goods search's "contains" test for three characters or
-- more without reading every goods row. The triggers only keep this index in step with the
-- goods rows; they post nothing. Where the library lacks it the search reads the rows instead.
CREATE VIRTUAL TABLE 商品搜索 USING fts5(条码助记, 品名, content='商品资料', content_rowid='商品编号', tokenize='trigram');
CREATE TRIGGER 商品搜索_新增 AFTER INSERT ON 商品资料 BEGIN INSERT INTO 商品搜索(rowid, 条码助记, 品名) VALUES (new.商品编号, new.条码助记, new.品名); END;
CREATE TRIGGER 商品搜索_删除 AFTER DELETE ON 商品资料 BEGIN INSERT INTO 商品搜索(商品搜索, rowid, 条码助记, 品名) VALUES ('delete', old.商品编号, old.条码助记, old.品名); END;
CREATE TRIGGER 商品搜索_修改 AFTER UPDATE OF 条码助记, 品名 ON 商品资料 BEGIN INSERT INTO 商品搜索(商品搜索, rowid, 条码助记, 品名) VALUES ('delete', old.商品编号, old.条码助记, old.品名); INSERT INTO 商品搜索(rowid, 条码助记, 品名) VALUES (new.商品编号, new.条码助记, new.品名); END;
