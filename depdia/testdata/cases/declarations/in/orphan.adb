package body Orphan is
end Orphan;
