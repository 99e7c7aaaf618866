#pragma once
// Being written: password hashing (Argon2id) and the legacy digest.
