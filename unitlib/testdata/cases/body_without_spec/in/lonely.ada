package body Lonely is
end Lonely;
