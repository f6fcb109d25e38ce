package P is
end P;
