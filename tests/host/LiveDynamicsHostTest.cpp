// Filled in with the blocks it tests.
