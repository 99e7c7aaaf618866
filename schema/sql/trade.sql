-- Account set: trade documents (subsystem 3): purchase, sales and till bills with their lines.
-- Stock, open items and approval rows that follow from them are written by the postings
-- (schema/posting_service.*) in each bill's saving transaction.

-- Purchase orders, receipts and returns ------------------------------------------------



-- Sales bills, serial numbers ---------------------------------------------------------



-- Sales orders, returns and quotations ------------------------------------------------



-- Point-of-sale till and member points --------------------------------------------------



-- End of trade documents.
