// Replaced as the store's sources arrive.
