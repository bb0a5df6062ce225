// Command-line options; filled by the entry.
