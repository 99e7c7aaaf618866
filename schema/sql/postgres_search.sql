-- PostgreSQL only, and only where the server offers trigram indexes: they let the goods search's
-- case-insensitive "contains" test use an index instead of reading every goods row. Where the
-- extension is missing the search still works, only slower.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
-- Without a pending list (fastupdate off) every goods write updates the index at once: a list
-- of pending entries made the planner read the whole table after many new goods.
CREATE INDEX ix_goods_search_trgm ON 商品资料 USING gin (条码助记 gin_trgm_ops, 品名 gin_trgm_ops) WITH (fastupdate = off);
